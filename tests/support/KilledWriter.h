#pragma once
// A writer in a child process, killed with SIGKILL wherever it is: the kill
// tests of the store and of what the game saves on it. The child reports its
// progress as numbers on a pipe (each only once it is on disk); the parent
// waits, kills, and reads what was reported. Header-only: the engine-only
// suites use it too.
//
//   fwtest::KilledWriter writer([&](const fwtest::KilledWriter::Report& report) {
//       for (int i = 1;; ++i) { save(i); report(i); }
//   });
//   int last = 0;
//   ASSERT_TRUE(writer.waitForReport(last));
//   usleep(...);
//   ASSERT_TRUE(writer.kill(last));
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace fwtest {

class KilledWriter {
public:
    using Report = std::function<void(int)>;

    // Starts `body` in a child; it never returns from there (a body that
    // returns ends the child with status 0, which kill() then reports).
    explicit KilledWriter(const std::function<void(const Report&)>& body) {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_child = fork();
        if (m_child == 0) {
            close(fds[0]);
            const int out = fds[1];
            body([out](int n) {
                if (write(out, &n, sizeof n) != sizeof n) _exit(3);
            });
            _exit(0);
        }
        close(fds[1]);
        if (m_child < 0) {
            close(fds[0]);
            return;
        }
        m_reports = fds[0];
    }
    KilledWriter(const KilledWriter&) = delete;
    KilledWriter& operator=(const KilledWriter&) = delete;
    ~KilledWriter() {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        if (m_reports >= 0) close(m_reports);
    }

    bool started() const { return m_reports >= 0; }

    // Waits for the next report; false when the child ended without one.
    bool waitForReport(int& value) { return started() && read(m_reports, &value, sizeof value) == sizeof value; }

    // Kills the child, then reads the rest of its reports: `last` becomes the
    // last of them (unchanged when there were none). False when the child had
    // already ended by itself; `status` then says how.
    bool kill(int& last, int* status = nullptr) {
        if (!started() || m_child <= 0) return false;
        ::kill(m_child, SIGKILL);
        int how = 0;
        waitpid(m_child, &how, 0);
        m_child = -1;
        if (status) *status = how;
        int v = 0;
        while (read(m_reports, &v, sizeof v) == sizeof v) last = v;
        return WIFSIGNALED(how);
    }

private:
    pid_t m_child = -1;
    int m_reports = -1;
};

}  // namespace fwtest
