#pragma once

// A reader of profile (INI) files, as the language files are written:
//
//   [String]
//   Zoom In=放大
//
// Sections and keys match without regard to case, blanks around keys and values do not count,
// a value in double quotes loses them, and a value is cut to fit a buffer of the given size
// (bufferSize - 1 bytes of UTF-8, never splitting a character). Lines starting with ";" are
// comments; the first of several equal keys counts. A missing file, section or key gives the
// default, cut the same way.

#include <QString>

namespace pagemoor {

inline constexpr int kProfileBufferSize = 1024;

QString ReadProfileString(const QString& path, const QString& section, const QString& key,
                          const QString& defaultValue, int bufferSize = kProfileBufferSize);

}  // namespace pagemoor
