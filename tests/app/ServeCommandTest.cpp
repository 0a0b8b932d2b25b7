// `glimmo-dev serve`: a content-server folder over HTTP on loopback, what the run command and
// a developer start next to the game; it serves the folder's files, nothing outside it, and
// stops cleanly on a signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Files.h"
#include "engine/TempDir.h"

namespace {

// The server as a child process, its first output line read.
struct Server {
    // Stays -1 when pipe or fork failed and returns to -1 after Stop, so a positive value means a
    // child that still has to be reaped.
    pid_t Pid = -1;
    FILE* Out = nullptr;
    std::string FirstLine;

    explicit Server(const std::string& folder) {
        int fds[2];
        if (pipe(fds) != 0) return;
        Pid = fork();
        if (Pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            // Port 0 leaves the choice of a free port to the system, so parallel runs cannot
            // collide; the test learns the number from the first output line.
            execl(GLIMMO_DEV_BINARY, GLIMMO_DEV_BINARY, "serve", folder.c_str(), "--port", "0", static_cast<char*>(nullptr));
            // Reached only when execl fails; _exit skips the exit handlers and stdio buffers
            // copied from the test process.
            _exit(127);
        }
        // With the parent's write end open, a child that dies silently would never give fgets its
        // end of file.
        close(fds[1]);
        Out = fdopen(fds[0], "r");
        char line[512];
        if (Out && std::fgets(line, sizeof line, Out)) FirstLine = line;
    }
    int Port() const {
        size_t colon = FirstLine.rfind(':');
        return colon == std::string::npos ? 0 : std::atoi(FirstLine.c_str() + colon + 1);
    }
    // Sends the signal and returns the exit code (-1 when it did not exit normally).
    int Stop(int signal = SIGTERM) {
        kill(Pid, signal);
        int status = 0;
        waitpid(Pid, &status, 0);
        Pid = -1;
        // A child ended by the signal itself gives -1, so the 0 expected after SIGTERM shows that
        // the server caught it and exited on its own.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Server() {
        if (Pid > 0) Stop(SIGKILL);
        if (Out) std::fclose(Out);
    }
};

TEST(ServeCommand, ServesTheFolderOnLoopbackAndNothingOutsideIt) {
    glimmo_test::TempDir dir;
    engine::Files::MakeDirs(dir.Path("site/packs"));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("site/config.json"), R"({"version":"1.1.0"})"));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("site/packs/transport.zip"), std::string("PK\x03\x04zip", 7)));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("secret.txt"), "not for the web"));

    Server server(dir.Path("site"));
    ASSERT_NE(server.Port(), 0) << server.FirstLine;
    EXPECT_NE(server.FirstLine.find("http://127.0.0.1:"), std::string::npos) << server.FirstLine;

    httplib::Client client("127.0.0.1", server.Port());
    auto config = client.Get("/config.json");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->status, 200);
    EXPECT_EQ(config->body, R"({"version":"1.1.0"})");
    EXPECT_EQ(config->get_header_value("Content-Type"), "application/json");
    auto pack = client.Get("/packs/transport.zip");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->body.size(), 7u);
    // Besides a missing file, three ways up: out of the root, out of packs by two levels, and with
    // the dots percent-encoded.
    for (const char* path : {"/missing.json", "/../secret.txt", "/packs/../../secret.txt", "/%2e%2e/secret.txt"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_NE(res->status, 200) << path;
        EXPECT_EQ(res->body.find("not for the web"), std::string::npos) << path;
    }
    EXPECT_EQ(server.Stop(SIGTERM), 0);
}

TEST(ServeCommand, AMissingFolderOrBadPortIsRefused) {
    struct Case {
        const char* Args;
        int Code;
    } cases[] = {{"serve /nonexistent/glimmo-site --port 0", 1}, {"serve . --port 70000", 2}, {"serve", 2},
                 {"serve . --bogus", 2}};
    for (const Case& c : cases) {
        std::string command = std::string(GLIMMO_DEV_BINARY) + " " + c.Args + " > /dev/null 2>&1";
        // Returns a wait status, not the exit code; arguments accepted by mistake would keep the
        // server running and the call would not return.
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.Args;
        EXPECT_EQ(WEXITSTATUS(status), c.Code) << c.Args;
    }
}

} // namespace
