#pragma once
// A step that must stop the program, such as asking a failed Result for its value or the window
// driver for a control a window lacks, run where it cannot end the test: in a child process.

#include <QByteArray>
#include <QtGlobal>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs `step` in a child process and answers what it wrote to stderr, or a null array
// when it did not end by SIGABRT (qFatal's abort).
inline QByteArray abortMessage(const std::function<void()> &step)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        // Qt's own handling of a fatal message and of SIGABRT, not Qt Test's, which would log a
        // failure of its own and end otherwise.
        qInstallMessageHandler(nullptr);
        signal(SIGABRT, SIG_DFL);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        step();
        _exit(0);
    }
    close(out[1]);
    QByteArray written;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        written.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGABRT)
        return {};
    return written;
}
