#pragma once
// Files of ours in a folder that another account may write: the user's autosave folder, which a
// program run as root in that user's home writes too. A name there may have been planted to lead
// elsewhere (a symbolic link), so names are replaced or removed, never written or read through.

#include <QIODevice>
#include <QString>

class QFile;
class QSaveFile;

namespace folderfile {

// Opens `file` to replace its name with a new file in the name's own folder. QSaveFile writes
// where a symbolic link under the name leads, so such a link goes first, and an open that a link
// planted meanwhile led elsewhere is cancelled. Empty on success, else why it failed.
QString open(QSaveFile& file, QIODevice::OpenMode mode = QIODevice::WriteOnly);
// Moves `from` over `to`, whatever `to` is (a link goes as a name, nothing is written through it).
bool moveOver(const QString& from, const QString& to, QString* error = nullptr);

enum class Names { Any, OnlyThisOne };
// Opens the file under the name `file.fileName()` for reading, only where the name is a regular
// file itself: a symbolic link under it is not followed, and a pipe or device planted there is
// neither waited on nor read, also one put in place after a look at the folder. With OnlyThisOne
// a file that has another name too (a hard link, which may lie anywhere) is refused as well.
// Empty on success, else why; `isLink` tells whether the name was a symbolic link.
QString openToRead(QFile& file, Names names = Names::Any, bool* isLink = nullptr);

} // namespace folderfile
