#include "Latin1.h"

#include <QList>

namespace platform {

QByteArray ToLatin1(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    // One "?" per character, also for a character written as a surrogate pair.
    for (const uint c : text.toUcs4())
        bytes.append(c <= 0xFF ? static_cast<char>(c) : '?');
    return bytes;
}

QString FromLatin1(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

}  // namespace platform
