#pragma once

// US Letter with 19.05 mm margins left and right and 25.4 mm top and bottom: a paper other than
// the default A4, for the tests where the user chooses one.

#include "document/album.h"

namespace pagemoor::editor::test {

inline CPaperInfo LetterPaper() {
    CPaperInfo paper;
    paper.Size = {21590, 27940};
    paper.Margin = {1905, 2540, 1905, 2540};
    return paper;
}

}  // namespace pagemoor::editor::test
