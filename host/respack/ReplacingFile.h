#pragma once

#include <ctime>
#include <string>

// A file written under a temporary name in an open folder that takes the
// place of `name` there only once it is complete, so a reader finds the old
// file or the new one, never part of either. Whatever is at `name`, a
// symbolic link included, is replaced, never written through. Dropped before
// Commit succeeds, the temporary file is removed.
class CReplacingFile {
public:
    // `folder` stays open and owned by the caller for the object's life.
    CReplacingFile(int folder, std::string name);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // False with errno set.
    bool Create();
    int fd() const { return m_fd; }
    // Dates the file `modified` unless null (the access time stays), puts it
    // on the disk and renames it over `name`; false with errno set.
    bool Commit(const time_t* modified);

private:
    int m_folder;
    std::string m_name;
    std::string m_temporary;  // empty unless created and not yet renamed
    int m_fd = -1;
};
