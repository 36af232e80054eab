// Text layout over one synthetic font (advance 10, glyph 0 blank): word extraction, line breaking
// and splitting, measuring and alignment, and the guards against data the font does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Source/Text/TextLocal.h"
#include "Tools/MbrWriter/MbrDict.h"

namespace {

// 96 glyphs for characters 32 to 127; the last one (127) advances 7, so it can be told apart.
struct LayoutFont {
  LayoutFont() : LayoutFont(96) {}
  explicit LayoutFont(uint32_t glyphs) {
    styles[0] = {FONT_STYLE_CUSTOM, 0, 18.0f};
    glyphArr.resize(glyphs);
    for (FontGlyphRec_& g : glyphArr) g.advance = 10.0f;
    if (glyphs != 0) glyphArr.back().advance = 7.0f;
    font.styleCnt = 1;
    font.styleArr = styles;
    font.glyphCnt = glyphs;
    font.glyphArr = glyphs != 0 ? glyphArr.data() : nullptr;
  }
  FontStyleRec_ styles[1];
  std::vector<FontGlyphRec_> glyphArr;
  VkiFontObj_ font = {};
};

struct Piece {
  int32_t start, end;
  float width;
  bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << "{" << p.start << ", " << p.end << ", " << p.width << "}";
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void TearDown() override { Free(); }
  void Free() {
    TextRawInfoReturn(words_);
    TextLineInfoReturn(lines_);
    words_ = nullptr;
    lines_ = nullptr;
  }
  // Lays out a custom string in style 0 with the given area (width <= 0 and no flags: none).
  void Layout(std::string s, uint32_t flags = 0, int32_t width = 0, int32_t height = 0, bool lines = true) {
    Free();
    str_ = std::move(s);
    text_.propertyRec.customTextPtr = str_.data();
    text_.propertyRec.flags = flags;
    text_.propertyRec.width = width;
    text_.propertyRec.height = height;
    words_ = TextRawInfoExtract(&text_, &f_.font, nullptr);
    if (words_ != nullptr && lines) lines_ = TextLineInfoGenerate(&text_, &f_.font, words_);
  }
  // Extraction alone: line breaking gives words placed mid-line their spaces back.
  void Extract(std::string s) { Layout(std::move(s), 0, 0, 0, false); }
  // Every word record: the characters it draws and its width.
  std::vector<Piece> Words() const {
    std::vector<Piece> out;
    for (const TextRawInfo_* w = words_; w != nullptr; w = w->nextPtr)
      out.push_back({w->startIndex, w->rawLength, w->wordWidth});
    return out;
  }
  // The pieces of each line.
  std::vector<std::vector<Piece>> Lines() const {
    std::vector<std::vector<Piece>> out;
    for (const TextLineInfo_* l = lines_; l != nullptr; l = l->nextPtr) {
      out.emplace_back();
      for (const TextRawInfo_* w = l->rawInfoList; w != nullptr && w->lineInfoPtr == l; w = w->nextPtr)
        out.back().push_back({w->startIndex, w->rawLength, w->wordWidth});
    }
    return out;
  }
  int LineCount() const {
    int n = 0;
    for (const TextLineInfo_* l = lines_; l != nullptr; l = l->nextPtr) ++n;
    return n;
  }

  LayoutFont f_;
  VkiTextRec_ text_ = MakeText();
  std::string str_;
  TextRawInfo_* words_ = nullptr;
  TextLineInfo_* lines_ = nullptr;

  static VkiTextRec_ MakeText() {
    VkiTextRec_ t = {};
    t.propertyRec.scale = 1.0f;
    return t;
  }
};

constexpr uint32_t kArea = TEXT_FLAG_AREA;

TEST_F(TextLayoutTest, ExtractionSplitsAtSpacesKeepingThemOnTheFollowingWord) {
  struct Case {
    std::string str;
    std::vector<Piece> words;  // start, end, trimmed width
    std::vector<float> raw;    // widths with the leading spaces
  } cases[] = {
      {"abcde fghij", {{0, 5, 50}, {1, 6, 50}}, {50, 60}},
      {"a  b", {{0, 1, 10}, {2, 3, 10}}, {10, 30}},
      {"  a", {{0, 0, 0}, {2, 3, 10}}, {0, 30}},   // an empty first word
      {"ab ", {{0, 2, 20}, {0, 1, 0}}, {20, 10}},  // a word of spaces only keeps start 0, no width
      {"\x7f\x80", {{0, 2, 14}}, {14}},            // 127 and above both draw the last glyph
  };
  for (const Case& c : cases) {
    Extract(c.str);
    EXPECT_EQ(Words(), c.words) << c.str;
    std::vector<float> raw;
    for (const TextRawInfo_* w = words_; w != nullptr; w = w->nextPtr) raw.push_back(w->rawWidth);
    EXPECT_EQ(raw, c.raw) << c.str;
    EXPECT_EQ(text_.internalRec.wordCnt, c.words.size()) << c.str;
  }
}

TEST_F(TextLayoutTest, ExtractionCutsLongStringsAndStopsAtTheSixtyFourthWord) {
  Extract(std::string(600, 'a'));
  EXPECT_EQ(Words(), (std::vector<Piece>{{0, 512, 5120}}));

  std::string many;
  for (int i = 0; i < 70; ++i) many += "ab ";
  Extract(many);
  std::vector<Piece> words = Words();
  ASSERT_EQ(words.size(), 64u);
  EXPECT_EQ(words[0], (Piece{0, 2, 20}));
  EXPECT_EQ(words[63], (Piece{1, 3, 20}));  // the 64th: " ab", closed by the space after it
  EXPECT_EQ(text_.internalRec.wordCnt, 64u);
  // The same count of words exactly: no 65th word is made from what follows.
  Extract(many.substr(0, 64 * 3) + "zz");
  EXPECT_EQ(Words().size(), 64u);
}

TEST_F(TextLayoutTest, LinesKeepSpacesMidLineTrimThemAtALineStartAndSplitLongWords) {
  struct Case {
    const char* str;
    uint32_t flags;
    int32_t width;
    std::vector<std::vector<Piece>> lines;
  } cases[] = {
      {"aaa bbb", kArea, 70, {{{0, 3, 30}, {0, 4, 40}}}},              // fits exactly: spaces kept
      {"aaa bbb", kArea, 65, {{{0, 3, 30}}, {{1, 4, 30}}}},            // wraps: the space is dropped
      {"aaa bbb ccc", 0, 10, {{{0, 3, 30}, {0, 4, 40}, {0, 4, 40}}}},  // no area: one line
      {"abcdefghij", kArea, 35, {{{0, 3, 30}}, {{3, 6, 30}}, {{6, 9, 30}}, {{9, 10, 10}}}},
      {"ab abcdefg", kArea, 45, {{{0, 2, 20}}, {{1, 5, 40}}, {{5, 8, 30}}}},  // split after a wrap
  };
  for (const Case& c : cases) {
    Layout(c.str, c.flags, c.width, 0);
    EXPECT_EQ(Lines(), c.lines) << c.str << " in " << c.width;
  }
}

TEST_F(TextLayoutTest, AnAreaOfNoWidthGivesEmptyPiecesUpToTheLineLimit) {
  for (int32_t width : {0, -5, 5}) {  // 5: each character alone is wider than the area
    Layout("ab", kArea, width, 0);
    EXPECT_EQ(LineCount(), TEXT_LINES_MAX) << width;
    for (const std::vector<Piece>& line : Lines()) EXPECT_EQ(line, (std::vector<Piece>{{0, 0, 0}})) << width;
    // With the height limit, pitch 18 in 40: two lines.
    Layout("ab", kArea | TEXT_LINES_LIMIT, width, 40);
    EXPECT_EQ(LineCount(), 2) << width;
  }
}

TEST_F(TextLayoutTest, MeasuringAndAlignment) {
  f_.styles[0].lineHeight = 18.0f;
  text_.propertyRec.kern.y = 2.0f;  // pitch 20
  struct Case {
    uint32_t flags;
    int32_t width, height;
    float firstX, firstY;
  } cases[] = {
      {kArea, 35, 100, 0, 0},
      {kArea | TEXT_ALIGN_BOTTOM, 35, 100, 0, 42},
      {kArea | TEXT_ALIGN_CENTRE_Y, 35, 100, 0, 21},
      {kArea | TEXT_ALIGN_CENTRE_Y | TEXT_ALIGN_BOTTOM, 35, 100, 0, 42},
      {kArea | TEXT_ALIGN_RIGHT, 35, 100, 5, 0},
      {kArea | TEXT_ALIGN_CENTRE_X, 35, 100, 2.5f, 0},
      {kArea | TEXT_ALIGN_CENTRE_X | TEXT_ALIGN_RIGHT, 35, 100, 5, 0},
      {kArea | TEXT_ALIGN_BOTTOM, 35, 0, 0, 0},  // no height: no vertical alignment
  };
  for (const Case& c : cases) {
    Layout("aaa bbb ccc", c.flags, c.width, c.height);
    ASSERT_EQ(LineCount(), 3) << c.flags;
    EXPECT_EQ(text_.internalRec.maxHeight, 58.0f) << c.flags;
    EXPECT_EQ(text_.internalRec.maxWidth, 30.0f) << c.flags;
    EXPECT_EQ(lines_->startPosX, c.firstX) << c.flags;
    EXPECT_EQ(lines_->startPosY, c.firstY) << c.flags;
    EXPECT_EQ(lines_->nextPtr->startPosY, c.firstY + 20) << c.flags;
  }
  // The limit by height: 40 + 2 over 20 gives 2 lines; below one line, none, and maxWidth 0 while
  // maxHeight keeps the last measured value.
  Layout("aaa bbb ccc", kArea | TEXT_LINES_LIMIT, 35, 40);
  EXPECT_EQ(LineCount(), 2);
  Layout("aaa bbb ccc", kArea | TEXT_LINES_LIMIT, 35, 17);
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(lines_, nullptr);
  EXPECT_EQ(text_.internalRec.maxWidth, 0.0f);
  EXPECT_EQ(text_.internalRec.maxHeight, 38.0f);
}

TEST_F(TextLayoutTest, ScaleAndKernEnterWidthsInTheirOrder) {
  text_.propertyRec.scale = 1.5f;
  text_.propertyRec.kern.x = 2.0f;
  Layout("ab cd", kArea, 40, 0);  // words 36 and 54 (raw); " cd" does not fit after "ab"
  EXPECT_EQ(Words(), (std::vector<Piece>{{0, 2, 36}, {1, 3, 36}}));
  EXPECT_EQ(Lines(), (std::vector<std::vector<Piece>>{{{0, 2, 36}}, {{1, 3, 36}}}));
  EXPECT_EQ(text_.internalRec.maxHeight, 54.0f);  // pitch 27, two lines
}

TEST_F(TextLayoutTest, LineLimitOfAZeroOrBadPitchSaturates) {
  struct Case {
    float lineHeight, kernY;
    int32_t height;
    int lines;
  } cases[] = {
      {0, 0, 50, TEXT_LINES_MAX},  // 50 / 0 = +inf: the cap
      {10, -10, 10, 0},            // 0 / 0 = NaN: no lines
      {10, -20, 50, 0},            // 30 / -10: negative, no lines
  };
  for (const Case& c : cases) {
    f_.styles[0].lineHeight = c.lineHeight;
    text_.propertyRec.kern.y = c.kernY;
    Layout("ab", kArea | TEXT_LINES_LIMIT, 0, c.height);
    EXPECT_EQ(LineCount(), c.lines) << c.lineHeight << " " << c.kernY;
  }
}

TEST_F(TextLayoutTest, StylesAndWordsTheDataDoesNotHaveAreSkipped) {
  text_.propertyRec.stringIndex = 1;  // the font has one style
  Layout("abc def");
  EXPECT_EQ(words_, nullptr);
  EXPECT_EQ(text_.internalRec.wordCnt, 0u);

  // A dictionary string naming words 0, 5 (past the words) and 1, word 1 in style 3 (past the
  // font's styles): only word 0 remains.
  uint16_t chars[] = {33, 34};
  VkiDictWordRec_ dictWords[2] = {{0, 2, chars}, {3, 2, chars}};
  uint16_t indices[] = {0, 5, 1};
  VkiDictStringRec_ strings[1] = {{3, indices}};
  VkiDictRec_ dict = {};
  dict.stringCnt = 1;
  dict.stringArr = strings;
  dict.wordCnt = 2;
  dict.wordArr = dictWords;
  Free();
  text_.propertyRec.customTextPtr = nullptr;
  text_.propertyRec.stringIndex = 0;
  words_ = TextRawInfoExtract(&text_, &f_.font, &dict);
  EXPECT_EQ(Words(), (std::vector<Piece>{{0, 2, 20}}));
  EXPECT_EQ(text_.internalRec.wordCnt, 1u);
  // A string index past the strings gives nothing and leaves the count alone.
  text_.propertyRec.stringIndex = 1;
  EXPECT_EQ(TextRawInfoExtract(&text_, &f_.font, &dict), nullptr);
  EXPECT_EQ(text_.internalRec.wordCnt, 1u);
}

TEST(TextLayoutNoGlyphs, AFontWithoutGlyphsLaysOutBlanksOfNoWidth) {
  LayoutFont f(0);
  VkiTextRec_ text = {};
  text.propertyRec.scale = 1.0f;
  std::string s = "ab cd";
  text.propertyRec.customTextPtr = s.data();
  text.propertyRec.flags = kArea;
  text.propertyRec.width = 10;
  TextRawInfo_* words = TextRawInfoExtract(&text, &f.font, nullptr);
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->wordWidth, 0.0f);
  EXPECT_EQ(words->startIndex, 0);
  TextLineInfo_* lines = TextLineInfoGenerate(&text, &f.font, words);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->nextPtr, nullptr);
  EXPECT_EQ(lines->lineWidth, 0.0f);
  TextRawInfoReturn(words);
  TextLineInfoReturn(lines);
}

}  // namespace

namespace {

// The writer splits a dictionary's plain text as texts split custom strings, so a string shows
// the same words from a dictionary as typed in; equal words are stored once.
TEST(TextDictWriter, PlainTextSplitsAsCustomStringsDo) {
  LayoutFont f;
  const char* cases[] = {"abcde fghij", "  a", "a  b", "ab ab ab", "x"};
  for (const char* str : cases) {
    MbrDictLang lang;
    MbrDictLangString(lang, str, 0);
    std::vector<VkiDictWordRec_> words;
    for (MbrDictWord& w : lang.words)
      words.push_back({w.style, static_cast<uint16_t>(w.chars.size()), w.chars.data()});
    std::vector<uint16_t> indices = lang.strings[0];
    VkiDictStringRec_ s = {static_cast<uint32_t>(indices.size()), indices.data()};
    VkiDictRec_ dict = {};
    dict.stringCnt = 1;
    dict.stringArr = &s;
    dict.wordCnt = static_cast<uint32_t>(words.size());
    dict.wordArr = words.data();

    VkiTextRec_ text = {};
    text.propertyRec.scale = 1.0f;
    TextRawInfo_* fromDict = TextRawInfoExtract(&text, &f.font, &dict);
    std::string copy = str;
    text.propertyRec.customTextPtr = copy.data();
    TextRawInfo_* fromCustom = TextRawInfoExtract(&text, &f.font, nullptr);
    const TextRawInfo_* a = fromDict;
    const TextRawInfo_* b = fromCustom;
    for (; a != nullptr && b != nullptr; a = a->nextPtr, b = b->nextPtr) {
      EXPECT_EQ(a->rawLength, b->rawLength) << str;
      EXPECT_EQ(a->startIndex, b->startIndex) << str;
      EXPECT_EQ(std::vector<uint16_t>(a->wordPtr->charIndexArr, a->wordPtr->charIndexArr + a->rawLength),
                std::vector<uint16_t>(b->wordPtr->charIndexArr, b->wordPtr->charIndexArr + b->rawLength))
          << str;
    }
    EXPECT_EQ(a, nullptr) << str;
    EXPECT_EQ(b, nullptr) << str;
    TextRawInfoReturn(fromDict);
    TextRawInfoReturn(fromCustom);
  }
  MbrDictLang shared;
  MbrDictLangString(shared, "ab ab ab", 0);
  EXPECT_EQ(shared.words.size(), 2u);  // "ab" and " ab"
  EXPECT_EQ(shared.strings[0], (std::vector<uint16_t>{0, 1, 1}));
}

}  // namespace
