#include "picture/CapsuleDrawAnim.h"

#include <new>

#include "picture/PrimitiveDrawer.h"

namespace {
// Parked capsule blocks. A fixed array, so parking never allocates either. When the thread
// ends the blocks go back to the heap, and a capsule deleted after that (a cover driver torn
// down later at exit) goes straight to the heap.
struct FreeList {
    void* Blocks[CapsuleDrawAnim::MaxFreeBlocks];
    std::size_t Count = 0;
    std::size_t Heap = 0;
    bool Closed = false;
    ~FreeList() {
        for (std::size_t i = 0; i < Count; ++i) ::operator delete(Blocks[i]);
        Count = 0;
        Closed = true;
    }
};
FreeList& Free() {
    thread_local FreeList list;
    return list;
}
} // namespace

CapsuleDrawAnim::CapsuleDrawAnim(PixelBuffer& buffer, engine::Vec2 a, engine::Vec2 b, float radius,
                                 std::function<void()> onComplete)
    : _buffer(buffer), _a(a), _b(b), _radius(radius), _onComplete(std::move(onComplete)) {}

void CapsuleDrawAnim::Update(float) {
    if (_complete) return;
    PrimitiveDrawer::DrawCapsule(_buffer, _a, _b, _radius);
    _complete = true;
    if (_onComplete) _onComplete();
}

void* CapsuleDrawAnim::operator new(std::size_t size) {
    if (size != sizeof(CapsuleDrawAnim)) return ::operator new(size);
    FreeList& list = Free();
    if (list.Count > 0) return list.Blocks[--list.Count];
    ++list.Heap;
    return ::operator new(size);
}

void CapsuleDrawAnim::operator delete(void* block, std::size_t size) noexcept {
    if (!block) return;
    FreeList& list = Free();
    if (size == sizeof(CapsuleDrawAnim) && !list.Closed && list.Count < MaxFreeBlocks) {
        list.Blocks[list.Count++] = block;
        return;
    }
    ::operator delete(block);
}

std::size_t CapsuleDrawAnim::FreeBlocks() { return Free().Count; }
std::size_t CapsuleDrawAnim::HeapBlocks() { return Free().Heap; }
