/*
 * Drives the page pipeline with small callbacks: one encodes a page on a renderer it is handed,
 * the other receives the finished files in page order. The tests compare runs with different
 * thread counts, let one page fail, and stop the work early through the writer's return value.
 */
#include "export/export_support.h"
#include "export/page_pipeline.h"
#include "render/page_renderer.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>

namespace pagemoor {
namespace {

// Encodes every page of the album as BMP bytes with the given number of threads, handing back
// the pages in the order the writer saw them.
std::vector<std::pair<int, std::vector<std::uint8_t>>> EncodeAll(const CAlbum& album, int threads) {
    // Appended to by the writer callback without a lock, which relies on the pipeline calling the
    // writer for one page at a time.
    std::vector<std::pair<int, std::vector<std::uint8_t>>> written;
    const bool completed = EncodePagesInOrder(
        album, nullptr, threads,
        [](PageRenderer& renderer, int index) {
            std::vector<EncodedFile> files;
            files.push_back(
                {{}, renderer.EncodePage(renderer.Album().PageAt(index), ImageFormat::Bmp)});
            return files;
        },
        [&](int index, std::vector<EncodedFile>& files) {
            Result<std::vector<std::uint8_t>>& bytes = files.at(0).bytes;
            EXPECT_OK(bytes) << "page " << index;
            // The bytes are moved out of the pipeline's file. A failed page still adds an empty
            // entry, so positions in the list keep matching page numbers.
            written.emplace_back(index, bytes ? std::move(*bytes) : std::vector<std::uint8_t>());
            return true;
        });
    EXPECT_TRUE(completed);
    return written;
}

class PagePipelineTest : public test::TempFolderTest {};

TEST_F(PagePipelineTest, PagesArriveInOrderWithTheSameBytesOnAnyNumberOfThreads) {
    const CAlbum album = test::ColouredAlbum(11, folder_);
    // The run on one thread is the reference for the others.
    const auto one = EncodeAll(album, 1);
    ASSERT_EQ(one.size(), 11u);
    for (int threads : {2, 4}) {
        const auto many = EncodeAll(album, threads);
        ASSERT_EQ(many.size(), one.size()) << threads;
        for (std::size_t i = 0; i < one.size(); ++i) {
            EXPECT_EQ(many[i].first, static_cast<int>(i)) << threads;
            EXPECT_TRUE(many[i].second == one[i].second) << "page " << i << ", " << threads;
        }
    }
}

TEST_F(PagePipelineTest, AnEncoderThatRunsOutOfMemoryFailsItsPageOnly) {
    const CAlbum album = test::BlankAlbum(4);
    std::vector<std::string> errors;
    const bool completed = EncodePagesInOrder(
        album, nullptr, 2,
        [](PageRenderer&, int index) {
            // Index 2 is the third page, and the message counts from 1, hence "page 3" below.
            if (index == 2) {
                throw std::bad_alloc();
            }
            // The file gets a path and no bytes; its error message is then empty, as the expected
            // list shows.
            return std::vector<EncodedFile>{EncodedFile{"page" + std::to_string(index)}};
        },
        [&](int, std::vector<EncodedFile>& files) {
            errors.push_back(files.at(0).bytes.message());
            return true;
        });
    EXPECT_TRUE(completed);
    EXPECT_EQ(errors, (std::vector<std::string>{"", "", "cannot draw page 3: memory ran out", ""}));
}

TEST_F(PagePipelineTest, StoppingEndsTheWorkOfEveryThread) {
    const CAlbum album = test::BlankAlbum(40);
    int writes = 0;
    const bool completed = EncodePagesInOrder(
        album, nullptr, 2, [](PageRenderer&, int) { return std::vector<EncodedFile>(1); },
        [&](int, std::vector<EncodedFile>&) { return ++writes < 3; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(writes, 3);
}

}  // namespace
}  // namespace pagemoor
