#pragma once
// Makes a file one this process may write but not read, for its lifetime: by
// the file's mode, or, for root (who reads everything), by taking the ids of
// the account "nobody" and giving the file and its folder to it. holds() tells
// whether that worked here.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

class WriteOnlyFile {
public:
    explicit WriteOnlyFile(const QString& path)
        : path_(QFile::encodeName(path)), folder_(QFile::encodeName(QFileInfo(path).absolutePath()))
    {
        struct stat st {};
        ::stat(folder_.constData(), &st);
        folderMode_ = st.st_mode & 07777;
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("nobody");
            const uid_t uid = pw ? pw->pw_uid : 65534;
            const gid_t gid = pw ? pw->pw_gid : 65534;
            if (::chown(path_.constData(), uid, gid) != 0 || ::chmod(folder_.constData(), 0777) != 0)
                return;
            ::chmod(path_.constData(), 0200);
            switched_ = ::setegid(gid) == 0 && ::seteuid(uid) == 0;
            if (!switched_)
                return;
        } else {
            ::chmod(path_.constData(), 0200);
        }
        const int r = ::open(path_.constData(), O_RDONLY);
        if (r >= 0)
            ::close(r);
        const int w = ::open(path_.constData(), O_WRONLY | O_APPEND);
        if (w >= 0)
            ::close(w);
        holds_ = r < 0 && w >= 0 && ::access(folder_.constData(), W_OK | X_OK) == 0;
    }
    ~WriteOnlyFile()
    {
        if (switched_) {
            ::seteuid(0);
            ::setegid(0);
            ::chown(path_.constData(), 0, 0);
        }
        ::chmod(path_.constData(), 0600);
        ::chmod(folder_.constData(), folderMode_);
    }
    WriteOnlyFile(const WriteOnlyFile&) = delete;
    WriteOnlyFile& operator=(const WriteOnlyFile&) = delete;

    bool holds() const { return holds_; }

private:
    QByteArray path_;
    QByteArray folder_;
    mode_t folderMode_ = 0700;
    bool switched_ = false;
    bool holds_ = false;
};
