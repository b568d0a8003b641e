// A file: URL as a desktop hands it over (the command line of a double-click, a drop on a
// window), turned into the file system's bytes of the path it names.
//
// The path is percent-decoded to bytes, not to characters, so that a name in another encoding
// than the system's opens all the same. Only files on this computer open: no host or
// "localhost"; any other host is refused, as is a URL without a path.
#pragma once

#include <QByteArray>
#include <QString>

namespace zarvo {

struct FileUrlReading {
  QByteArray path; // absolute; empty when refused
  QString refusal; // why not, for a message; empty when path is set
};

// True for text that begins with a URL scheme and "//" or, for file:, a "/" ("https://...",
// "file:/srv/A.ZRV"): such a word is not a relative path.
bool looksLikeUrl(const QByteArray& text);

// url begins with "file:" (in any case).
FileUrlReading localFileOfUrl(const QByteArray& url);

} // namespace zarvo
