#include "platform/file_url.h"

namespace zarvo {

namespace {

bool isSchemeCharacter(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// The length of the scheme before ':', or 0 when text does not begin with one.
qsizetype schemeLength(const QByteArray& text) {
  qsizetype i = 0;
  while (i < text.size() && isSchemeCharacter(text[i], i == 0)) {
    ++i;
  }
  return i > 0 && i < text.size() && text[i] == ':' ? i : 0;
}

} // namespace

bool looksLikeUrl(const QByteArray& text) {
  const qsizetype scheme = schemeLength(text);
  if (scheme == 0) {
    return false;
  }
  const QByteArray rest = text.mid(scheme + 1);
  if (text.left(scheme).compare("file", Qt::CaseInsensitive) == 0) {
    return rest.startsWith('/');
  }
  return rest.startsWith("//");
}

FileUrlReading localFileOfUrl(const QByteArray& url) {
  FileUrlReading reading;
  QByteArray rest = url.mid(schemeLength(url) + 1);
  // A query or a fragment is no part of a file's name: a file manager writes '?' and '#' in
  // a name as %3F and %23.
  for (qsizetype i = 0; i < rest.size(); ++i) {
    if (rest[i] == '?' || rest[i] == '#') {
      rest.truncate(i);
      break;
    }
  }
  if (rest.startsWith("//")) {
    const qsizetype pathStart = rest.indexOf('/', 2);
    const QByteArray host =
        QByteArray::fromPercentEncoding(rest.mid(2, pathStart < 0 ? -1 : pathStart - 2));
    if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0) {
      reading.refusal = QStringLiteral("it names a file on another computer (") +
                        QString::fromUtf8(host) +
                        QStringLiteral("); only files on this computer can be opened");
      return reading;
    }
    rest = pathStart < 0 ? QByteArray() : rest.mid(pathStart);
  }
  const QByteArray path = QByteArray::fromPercentEncoding(rest);
  if (!path.startsWith('/') || path == "/") {
    reading.refusal = QStringLiteral("it names no file");
    return reading;
  }
  reading.path = path;
  return reading;
}

} // namespace zarvo
