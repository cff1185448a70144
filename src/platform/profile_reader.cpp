/*
 * Looks up one value in an INI-style text file, reading the file afresh on each call and keeping
 * nothing between calls. The lines are scanned in order while a flag tracks whether the current
 * section is the wanted one, and the first matching key ends the scan. Values stay UTF-8 bytes
 * until the end, where found values and defaults alike pass through one cutting step that makes
 * the QString.
 */
#include "platform/profile_reader.h"

#include "base/regular_file.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <string>

namespace pagemoor {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QByteArray Trimmed(QByteArray bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && IsBlank(bytes[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(bytes[end - 1])) {
        --end;
    }
    return bytes.mid(begin, end - begin);
}

bool SameName(const QByteArray& utf8, const QString& name) {
    return QString::fromUtf8(utf8).compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

// At most maxBytes of UTF-8, ending on a character boundary.
QString CutToBytes(const QByteArray& utf8, qsizetype maxBytes) {
    if (maxBytes < 0) {
        maxBytes = 0;
    }
    if (utf8.size() <= maxBytes) {
        return QString::fromUtf8(utf8);
    }
    // With a limit of 4, the six bytes of "放大" are first cut at index 4, inside the second
    // character; the loop steps back to 3 and "放" remains. Reading utf8[end] is in range because
    // the size exceeds maxBytes here.
    qsizetype end = maxBytes;
    // Back up over continuation bytes (10xxxxxx) to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
        --end;
    }
    return QString::fromUtf8(utf8.left(end));
}

}  // namespace

QString ReadProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& defaultValue, int bufferSize) {
    const qsizetype maxBytes = bufferSize - 1;
    // Language and profile files are a few hundred lines; one far larger is no profile.
    constexpr ReadLimit kProfileLimit{std::uint64_t{16} << 20, "a profile"};
    const Result<std::string> read =
        ReadFileToString(QFile::encodeName(path).toStdString(), kProfileLimit);
    if (!read) {
        return CutToBytes(defaultValue.toUtf8(), maxBytes);
    }
    // Wraps the bytes without copying them, so `read` must outlive `text`.
    const QByteArray text =
        QByteArray::fromRawData(read->data(), static_cast<qsizetype>(read->size()));
    bool inSection = false;
    bool firstLine = true;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype newline = text.indexOf('\n', start);
        const qsizetype end = newline < 0 ? text.size() : newline + 1;
        QByteArray line = text.mid(start, end - start);
        start = end;
        // Left in place, the byte order mark would keep a header on the first line from starting
        // with "[".
        if (firstLine && line.startsWith("\xEF\xBB\xBF")) {
            line.remove(0, 3);
        }
        firstLine = false;
        line = Trimmed(line);
        if (line.isEmpty() || line.startsWith(';')) {
            continue;
        }
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            // Without a closing bracket, the rest of the line is the name.
            const QByteArray name = line.mid(1, close < 0 ? -1 : close - 1);
            inSection = SameName(Trimmed(name), section);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inSection || equals < 0 || !SameName(Trimmed(line.left(equals)), key)) {
            continue;
        }
        QByteArray value = Trimmed(line.mid(equals + 1));
        // Blanks inside the quotes survive, since trimming came first. The size check keeps a lone
        // quote from counting as both ends.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
            value = value.mid(1, value.size() - 2);
        }
        return CutToBytes(value, maxBytes);
    }
    return CutToBytes(defaultValue.toUtf8(), maxBytes);
}

}  // namespace pagemoor
