/*
 * Points descriptor 2 at a file and puts the saved duplicate back in Finish; a second call, such
 * as the destructor's, finds nothing to restore and just reads the file again.
 */
#include "tests/support/StderrCapture.h"

#include <fcntl.h>
#include <unistd.h>

StderrCapture::StderrCapture() {
    const int file =
        open((m_dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    m_saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    close(file);
}

StderrCapture::~StderrCapture() {
    Finish();
}

std::string StderrCapture::Finish() {
    if (m_saved >= 0) {
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    return ReadFile(m_dir / "stderr");
}
