// Text crosses into Qt here: the program's strings are bytes in the
// system's 8-bit character set, Qt's are UTF-16.
#pragma once

#include <string>

#include <QByteArray>
#include <QString>

namespace quorvel {

inline QString ToQString(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace quorvel
