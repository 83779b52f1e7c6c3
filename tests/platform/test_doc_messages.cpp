#include "platform/doc_messages.h"

#include "tests/common/qt_print.h"

#include <gtest/gtest.h>

#include <array>

using namespace Qt::StringLiterals;

namespace {

TEST(DocMessages, shouldUseTheNumbersTheDocumentProgramsKnow)
{
    EXPECT_EQ(WM_DOC_CLOSE, 1024u + 24u);
    EXPECT_EQ(WM_DOC_PLACE, 1024u + 25u);
}

TEST(DocMessages, shouldNameEachKindAsTheDocumentProgramsKnowIt)
{
    // kind: window title, program, export file
    const std::array<QStringList, 3> expected { QStringList { u"PZ"_s, u"pz"_s, u"baza_materialow.pz"_s },
        QStringList { u"RW"_s, u"rw"_s, u"baza_materialow.rw"_s },
        QStringList { u"ZW"_s, u"zw"_s, u"baza_materialow.zw"_s } };
    ASSERT_EQ(kDocumentKinds.size(), expected.size());
    for (size_t i = 0; i < kDocumentKinds.size(); ++i) {
        const DocumentKind kind = kDocumentKinds[i];
        EXPECT_EQ(
            (QStringList { documentTitle(kind), documentProgram(kind), exportFileName(kind) }), expected[i]);
    }
    EXPECT_EQ(embeddedArgument(), u"embedded"_s);
    EXPECT_EQ(exportArgument(), u"export"_s);
}

struct PackCase
{
    int left, top, width, height;
    quint32 wParam, lParam;
};

class DocPlacePacking : public ::testing::TestWithParam<PackCase>
{
};

TEST_P(DocPlacePacking, shouldPackAsTheShellPostsIt)
{
    const PackCase c = GetParam();
    const DocPlaceParams packed = packDocPlace(c.left, c.top, c.width, c.height);
    EXPECT_EQ(packed.wParam, c.wParam) << std::hex << packed.wParam;
    EXPECT_EQ(packed.lParam, c.lParam) << std::hex << packed.lParam;
}

TEST_P(DocPlacePacking, shouldUnpackToTheSignedValues)
{
    const PackCase c = GetParam();
    const QRect rect = unpackDocPlace(c.wParam, c.lParam);
    // Each value comes back as its low 16 bits read as a signed number.
    EXPECT_EQ(rect.left(), qint16(quint16(c.left)));
    EXPECT_EQ(rect.top(), qint16(quint16(c.top)));
    EXPECT_EQ(rect.width(), qint16(quint16(c.width)));
    EXPECT_EQ(rect.height(), qint16(quint16(c.height)));
}

INSTANTIATE_TEST_SUITE_P(Cases, DocPlacePacking,
    ::testing::Values(
        // The docking example: left 0 in the low half, top 60 in the high half.
        PackCase { 0, 60, 1024, 700, 60u << 16, (700u << 16) + 1024u },
        // Minimised shell: the window goes to the virtual desktop's height.
        PackCase { 0, 1024, 1280, 700, 1024u << 16, (700u << 16) + 1280u },
        // A monitor left of the primary one: negative left keeps its two's complement.
        PackCase { -1280, 60, 1280, 700, (60u << 16) | 0xFB00u, (700u << 16) + 1280u },
        PackCase { -1, -1, 1, 1, 0xFFFFFFFFu, 0x00010001u },
        PackCase { -32768, 32767, 0, -5, 0x7FFF8000u, 0xFFFB0000u },
        // Beyond 16 bits only the low half travels.
        PackCase { 70000, 0, 0, 0, 70000u & 0xFFFFu, 0u }));

TEST(DocPlacePackingRoundTrip, shouldGiveBackEverySigned16BitRectangle)
{
    for (const int v : { -32768, -30000, -1, 0, 1, 255, 256, 4096, 32767 }) {
        const QRect rect(v, -v - 1, v ^ 0x55, 0x7FFF - (v & 0x7FFF));
        const DocPlaceParams packed = packDocPlace(rect.left(), rect.top(), rect.width(), rect.height());
        EXPECT_EQ(unpackDocPlace(packed.wParam, packed.lParam), rect) << v;
    }
}

} // namespace
