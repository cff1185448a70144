/*
 * Turns album bytes into a CAlbum in one pass. Byte merges CR LF into LF and gathers a line, Line
 * splits it at the equals sign, and the section opened last decides which object gets the value.
 * OpenSection creates the page or object that the following keys fill, found by running the shared
 * Visit functions with a FieldAssigner. Finish has to come after the last Feed, since a final line
 * without line end is handled only there. ReadAlbumFile drives this from a file and turns down
 * input without an album, paper or page section.
 */
#include "base/regular_file.h"
#include "document/album_fields.h"
#include "document/album_file.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pagemoor {
namespace {

using namespace album_fields;

// CR counts as blank, so a stray one at the end of a key or value is trimmed away.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = AsciiLower(c);
    }
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// An optional sign and the leading decimal digits; anything else ends the number, no digits
// read as 0, and values beyond the int range saturate.
int ParseInt(std::string_view s) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        // The cap keeps long digit runs from overflowing value, yet lies one above INT_MAX so that
        // -2147483648 comes out exact; a positive 2147483648 is cut to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

// Stores a value into the field whose key matches; used with the Visit functions.
class FieldAssigner {
public:
    // Holds views, not copies: key and value have to outlive the assigner, which therefore lives
    // only for the handling of one line.
    FieldAssigner(std::string_view key, std::string_view value)
        : key_(key)
        , value_(value) {}

    bool matched() const { return matched_; }
    bool matchedText() const { return matchedText_; }

    void operator()(std::string_view key, std::string& field) {
        if (Match(key)) {
            field.assign(value_);
        }
    }
    void operator()(std::string_view key, bool& field) {
        if (Match(key)) {
            field = ParseInt(value_) != 0;
        }
    }
    void operator()(std::string_view key, int& field) {
        if (Match(key)) {
            field = ParseInt(value_);
        }
    }
    void operator()(std::string_view key, ColorRef& field) {
        if (Match(key)) {
            // Negative numbers are normal here, as the writer emits the 32 bits as signed decimal:
            // -1 gives back a value with all bits set.
            field = static_cast<ColorRef>(ParseInt(value_));
        }
    }
    void operator()(std::string_view key, TransColor<RgbQuad> c) {
        if (Match(key)) {
            const auto bits = static_cast<std::uint32_t>(ParseInt(value_));
            // Red sits in the lowest byte: 197121 is 3 * 65536 + 2 * 256 + 1 and gives red 1,
            // green 2, blue 3. The wrapper holds a reference, so the bytes land in the image
            // itself.
            c.quad.red = static_cast<std::uint8_t>(bits & 0xFF);
            c.quad.green = static_cast<std::uint8_t>((bits >> 8) & 0xFF);
            c.quad.blue = static_cast<std::uint8_t>((bits >> 16) & 0xFF);
        }
    }
    void operator()(std::string_view key, TransReserved<RgbQuad> c) {
        if (Match(key)) {
            c.quad.reserved = static_cast<std::uint8_t>(ParseInt(value_) & 0xFF);
        }
    }
    // The text itself is collected by the reader, which may need the lines that follow.
    void operator()(std::string_view key, MultiLineText<std::string>) {
        if (Match(key)) {
            matchedText_ = true;
        }
    }

private:
    bool Match(std::string_view key) {
        // The Visit functions offer all keys of a section in turn; after the first match the rest
        // are passed over without a comparison.
        if (matched_ || !EqualsIgnoringCase(key, key_)) {
            return false;
        }
        matched_ = true;
        return true;
    }

    std::string_view key_;
    std::string_view value_;
    bool matched_ = false;
    bool matchedText_ = false;
};

enum class Section { None, Album, Paper, Page, Image, Text, Thumb, Other };

Section SectionFromValue(std::string_view lowerValue) {
    static constexpr std::pair<std::string_view, Section> kSections[] = {
        {"album", Section::Album}, {"paper", Section::Paper}, {"page", Section::Page},
        {"image", Section::Image}, {"text", Section::Text},   {"thumb", Section::Thumb},
    };
    for (const auto& [name, section] : kSections) {
        if (lowerValue == name) {
            return section;
        }
    }
    // An unknown kind gets a section of its own instead of leaving the old one open, so its keys
    // cannot spill into the object before it.
    return Section::Other;
}

}  // namespace

struct AlbumReader::State {
    CAlbum& album;
    AppendPageFn appendPage;

    // The current line read so far, after CR LF has become LF.
    std::string partial;
    // Set while a CR waits for the next byte to show whether it belongs to a CR LF; kept here so
    // that the pair may be split between two Feed calls.
    bool pendingCr = false;

    Section section = Section::None;
    bool foundAlbumSection = false;
    CAlbumPage* page = nullptr;
    CImageObject* image = nullptr;
    CTextObject* text = nullptr;
    CThumbObject* thumb = nullptr;

    // A text spans the lines from its "Text" key up to the next known text key.
    bool collecting = false;
    std::string textBuffer;

    State(CAlbum& a, AppendPageFn append)
        : album(a)
        , appendPage(std::move(append)) {}

    void Byte(char c) {
        if (pendingCr) {
            pendingCr = false;
            if (c == '\n') {
                Append('\n');
                return;
            }
            // The held CR was plain data, so it goes in before c, which is then handled as usual.
            // CR CR LF thus yields one CR and a line end.
            Append('\r');
        }
        if (c == '\r') {
            pendingCr = true;
            return;
        }
        Append(c);
    }

    void Append(char c) {
        partial += c;
        if (c == '\n') {
            Line(partial);
            partial.clear();
        }
    }

    void Flush() {
        if (pendingCr) {
            pendingCr = false;
            Append('\r');
        }
        if (!partial.empty()) {
            Line(partial);
            partial.clear();
        }
        collecting = false;
        textBuffer.clear();
    }

    void Line(std::string_view raw) {
        if (!raw.empty() && raw.back() == '\n') {
            raw.remove_suffix(1);
        }
        // Only the first equals sign splits: "Path=a=b.png" has the value "a=b.png".
        const auto equals = raw.find('=');
        if (equals == std::string_view::npos) {
            // The further lines of a multi-line text arrive like this, in any section.
            Continue(raw);
            return;
        }
        const std::string key = AsciiLowerCopy(Trim(raw.substr(0, equals)));
        const std::string_view value = Trim(raw.substr(equals + 1));
        if (key == "object") {
            OpenSection(AsciiLowerCopy(value));
            return;
        }
        switch (section) {
        case Section::Album:
            VisitAlbum(album, FieldAssigner(key, value));
            break;
        case Section::Paper:
            VisitPaper(album.paper, FieldAssigner(key, value));
            break;
        case Section::Page:
            if (page) {
                VisitPage(*page, FieldAssigner(key, value));
            }
            break;
        case Section::Image:
            // Null when the section came before the first page; its keys are then dropped.
            if (image) {
                VisitImage(*image, FieldAssigner(key, value));
            }
            break;
        case Section::Thumb:
            if (thumb) {
                VisitThumb(*thumb, FieldAssigner(key, value));
            }
            break;
        case Section::Text:
            if (text) {
                TextKey(key, value, raw);
            }
            break;
        case Section::None:
        case Section::Other:
            break;
        }
    }

    void Continue(std::string_view raw) {
        if (collecting) {
            // Line has cut off the LF, so it is put back in front of the added line; the text thus
            // gains none at its end. raw is untrimmed, which keeps indentation.
            textBuffer += '\n';
            textBuffer.append(raw);
        }
    }

    void OpenSection(const std::string& kind) {
        section = SectionFromValue(kind);
        foundAlbumSection = foundAlbumSection || section == Section::Album ||
                            section == Section::Paper || section == Section::Page;
        switch (section) {
        case Section::Page:
            page = appendPage ? appendPage(album) : album.AppendPage();
            break;
        case Section::Image:
            image = AddToPage(CImageObject{}, &CPageObject::picture);
            break;
        case Section::Text:
            text = AddToPage(CTextObject{}, &CPageObject::text);
            break;
        case Section::Thumb:
            thumb = AddToPage(CThumbObject{}, &CPageObject::thumbnail);
            break;
        default:
            break;
        }
    }

    // An object before the first page has nowhere to go: it is skipped with its keys.
    template <typename Object>
    Object* AddToPage(Object object, Object* (CPageObject::*get)()) {
        if (!page) {
            return nullptr;
        }
        // The object moves into the entry, and get then fetches the address of the one stored
        // there, so later keys change the object on the page and not the local.
        return (page->Add(std::make_unique<CPageObject>(std::move(object)))->*get)();
    }

    // Running all text keys past the assigner sorts the line into three cases. After "Text=Hello",
    // the line "a=b" matches no key and is added whole, and "Font.Bold=1" ends the text, which is
    // stored as "Hello", LF, "a=b".
    void TextKey(std::string_view key, std::string_view value, std::string_view raw) {
        FieldAssigner assign(key, value);
        VisitText(*text, assign);
        // Has to be tested first, because matched() is true for the Text key as well.
        if (assign.matchedText()) {
            collecting = true;
            textBuffer.assign(value);
        } else if (assign.matched()) {
            if (collecting) {
                // The object gets its text only now; clearing afterwards is needed because a
                // moved-from string has unspecified contents.
                text->Text = std::move(textBuffer);
                textBuffer.clear();
                collecting = false;
            }
        } else {
            Continue(raw);
        }
    }
};

AlbumReader::AlbumReader(CAlbum& album, AppendPageFn appendPage)
    : state_(std::make_unique<State>(album, std::move(appendPage))) {}

AlbumReader::~AlbumReader() = default;

void AlbumReader::Feed(std::string_view bytes) {
    for (char c : bytes) {
        state_->Byte(c);
    }
}

void AlbumReader::Finish() {
    state_->Flush();
}

void AlbumReader::Read(std::string_view bytes) {
    Feed(bytes);
    Finish();
}

bool AlbumReader::FoundAlbumSection() const {
    return state_->foundAlbumSection;
}

std::string AlbumFolderOf(const std::filesystem::path& albumFile) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(albumFile, error);
    // Under a current folder /data, "x/../trip/a.abm" gives "/data/trip"; the dots are resolved by
    // text alone. If no absolute path can be made, the parent as given is used.
    return error ? albumFile.parent_path().string()
                 : absolute.lexically_normal().parent_path().string();
}

Status ReadAlbumFile(const std::filesystem::path& path, CAlbum& album,
                     const AppendPageFn& appendPage) {
    // An album is a few hundred bytes of text per object: a gigabyte is far beyond any album a
    // person makes, and keeps a stray disk image or log from being parsed for minutes.
    constexpr ReadLimit kAlbumLimit{std::uint64_t{1} << 30, "an album"};
    Result<RegularFile> file = RegularFile::Open(path, kAlbumLimit);
    if (!file) {
        return file.status();
    }
    AlbumReader reader(album, appendPage);
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const Result<std::size_t> got = file->Read(chunk.data(), chunk.size());
        if (!got) {
            return got.status();
        }
        if (*got == 0) {
            break;
        }
        reader.Feed(std::string_view(chunk.data(), *got));
    }
    reader.Finish();
    // Checked only after Finish, because the sole section line may lack a line end.
    if (!reader.FoundAlbumSection()) {
        return Status::Failure("cannot read " + path.string() + ": not an album file");
    }
    album.folder = AlbumFolderOf(path);
    return {};
}

}  // namespace pagemoor
