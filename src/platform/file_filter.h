#pragma once

// File-dialog filters in the form the commands are written with: pairs of a description and
// its patterns, each part ended by "|", the whole ended by "||", for example
// "Album files (*.abm)|*.abm|All Files (*.*)|*.*||". Several patterns are joined with ";".

#include <QString>
#include <QStringList>

#include <vector>

namespace pagemoor {

struct FileFilterEntry {
    QString description;
    QStringList patterns;
    friend bool operator==(const FileFilterEntry&, const FileFilterEntry&) = default;
};

class FileFilter {
public:
    FileFilter() = default;
    // Parses the "|"-separated form. A trailing description without patterns is dropped.
    static FileFilter Parse(const QString& text);

    const std::vector<FileFilterEntry>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.empty(); }

    // The filters as QFileDialog takes them, one per entry: the description, followed by its
    // patterns in parentheses unless the description already ends with exactly those.
    QStringList ToQtFilters() const;
    // The "|"-separated form again.
    QString ToString() const;

    // True when the file name matches a pattern of the entry (case-insensitively, as the
    // original file dialogs compare).
    bool Matches(int entry, const QString& fileName) const;

private:
    std::vector<FileFilterEntry> entries_;
};

}  // namespace pagemoor
