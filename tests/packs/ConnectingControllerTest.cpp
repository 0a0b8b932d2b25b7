// The connectivity probe against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include "packs/ConnectingController.h"
#include "PackTestSupport.h"
#include "support/LocalHttpServer.h"

namespace {

// A server that answers at all counts as online, even with 500, a missing page or a body cut after
// 3 bytes. No connection, no answer in time or an unusable address counts as offline.
TEST(ConnectingControllerTest, OnlyAConnectionErrorMeansOffline) {
    pack_test::Frames frames;
    engine::WebClient web(frames.Dispatcher);
    LocalHttpServer server;
    server.Serve("/ok", "fine");
    server.ServeStatus("/error", 500);
    server.ServeTruncated("/cut", "0123456789", 3);
    server.ServeDelayed("/stall", "late", 3.0);
    LocalHttpServer offline;
    // The address is taken while the server runs; after Stop nobody listens there.
    const std::string offlineUrl = offline.Url("/ok");
    offline.Stop();

    struct Case {
        std::string Url;
        bool Want;
    };
    for (const Case& c : {Case{server.Url("/ok"), true}, Case{server.Url("/error"), true},
                          Case{server.Url("/missing"), true}, Case{server.Url("/cut"), true},
                          Case{offlineUrl, false}, Case{server.Url("/stall"), false}, Case{"ftp://127.0.0.1/", false},
                          Case{"", false}}) {
        // The limit of 0.3 seconds is far below the 3 second stall, so that row ends as a timeout.
        ConnectingController probe(web, c.Url, 0.3);
        std::optional<bool> answer;
        probe.IsConnectionInternet([&](bool online) { answer = online; });
        ASSERT_TRUE(frames.Until([&] { return answer.has_value(); })) << c.Url;
        EXPECT_EQ(*answer, c.Want) << c.Url;
    }
}

} // namespace
