/*
 * Checks the text grammar of the result files from both sides: the helper functions that write
 * heads, style blocks, block heads, count lines and item lines, and the validator that reads such
 * a text back and lists its faults. A complete filling file, built once by a helper, is compared
 * byte for byte, read back, and then damaged in one place per case. The last two tests build the
 * files of other programs and show that their departures are refused by default and accepted with
 * the matching options. Rows are written by the tests themselves, so they must agree with the
 * items announced in the block head.
 */
#include <gtest/gtest.h>

#include <string>

#include "format.h"
#include "results_grammar.h"

namespace {

// A constant date keeps the expected text the same from run to run.
constexpr const char* kDate = "Sat Dec  5 09:07:03 2026";

// A filling results file as the filling solver writes it: head, style block, a node block of
// two items and an appended node list.
std::string fillResultsFile(int modelStyle) {
  // The model style acts in two places: its word goes into the title and its code into the style
  // block. Both calls must get the same value.
  std::string t = sGrammarHead({HeadForm::Results,
                                std::string("FILLHOLD/") + sModelWord(modelStyle) + " Filling Results File", kDate,
                                "/jobs/part"});
  t += sStyleBlock(modelStyle);
  // Three rows, one pen and two items. The items give only their codes, so width 1, location 0101
  // and color 0 are defaults, as the expected text below shows.
  GrammarBlock flow{"Flow_ResultsStr", CountLineForm::Results, ItemLineForm::Results, 3, 1, {{21001}, {21002}}};
  t += sBlockHead(flow);
  // Each row is a key and then one value per item, here two. strFormat writes three-digit
  // exponents, so 0.5 becomes 5.000000e-001, the form the validator insists on.
  for (int k = 1; k <= 3; ++k) t += strFormat("%8d %le %le \n", k, 0.5 * k, 1.0e-3 * k);
  t += kBlockEnd;
  // The single item is a node list: each row holds a running key and a node number, and the nodes
  // must ascend.
  GrammarBlock traps{"Atrp_ResultsStr", CountLineForm::Results, ItemLineForm::AirTrap, 2, 1, {{21201, 1, "0401", -1}}};
  // The block head brings no empty line of its own, so the one that separates two blocks is added
  // here. After the style block none is needed, because sStyleBlock already ends with one.
  t += "\n" + sBlockHead(traps);
  t += strFormat("%8d   %8d\n", 1, 2);
  t += strFormat("%8d   %8d\n", 2, 3);
  t += kBlockEnd;
  return t;
}

TEST(ResultsGrammar, WritesHeadStyleBlockAndBlocksByteForByte) {
  // The rule line is one blank and 69 hyphens. The blank is not part of the length that the
  // validator reports.
  const std::string rule = " " + std::string(69, '-') + "\n";
  const std::string expected = rule +
                               " ** FILLHOLD/Varid3U Filling Results File **\n"
                               "\n"
                               " Date/time : Sat Dec  5 09:07:03 2026\n"
                               " File path : /jobs/part\n" +
                               rule +
                               " \n"
                               " \n"
                               "[Type_ofStyleStr]\n"
                               "00001\n"
                               "[EOF]\n"
                               "\n"
                               "[Flow_ResultsStr]\n"
                               "   Glength= 3   |   Npen= 1   |   Item= 2\n"
                               "   StrIndx= 21001  |  Long= 3  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n"
                               "   StrIndx= 21002  |  Long= 3  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n"
                               "       1 5.000000e-001 1.000000e-003 \n"
                               "       2 1.000000e+000 2.000000e-003 \n"
                               "       3 1.500000e+000 3.000000e-003 \n"
                               "[EOF]\n"
                               "\n"
                               "[Atrp_ResultsStr]\n"
                               "   Glength= 2   |   Npen= 1   |   Item= 1\n"
                               "   StrIndx= 21201  |  Long= 2   |   Wide= 1  |  NodElm= 0401  |  Color= -1\n"
                               "       1          2\n"
                               "       2          3\n"
                               "[EOF]\n";
  // Comparing the whole text catches a lost trailing blank or line end, which the searches used
  // elsewhere in these tests could miss.
  EXPECT_EQ(fillResultsFile(1), expected);

  // Style 0 must change both the word in the title and the code, to 00002; style 1 above gives
  // Varid3U and 00001.
  const std::string surface = fillResultsFile(0);
  EXPECT_NE(surface.find(" ** FILLHOLD/Surface Filling Results File **\n"), std::string::npos);
  EXPECT_NE(surface.find("[Type_ofStyleStr]\n00002\n[EOF]\n"), std::string::npos);
}

TEST(ResultsGrammar, ValidatorReadsBackTheWrittenFile) {
  const CheckedGrammarFile f = checkResultsGrammar(fillResultsFile(1));
  // The message is evaluated only if the assertion fails, so front() is not called on the empty
  // fault list of a good file.
  ASSERT_TRUE(f.ok()) << f.faults.front();
  EXPECT_EQ(f.title, "FILLHOLD/Varid3U Filling Results File");
  EXPECT_EQ(f.dateTime, kDate);
  EXPECT_EQ(f.basePath, "/jobs/part");
  EXPECT_EQ(f.ruleLength, 69);
  EXPECT_EQ(f.styleCode, "00001");
  ASSERT_EQ(f.blocks.size(), 2u);
  const CheckedBlock* flow = f.block("Flow_ResultsStr");
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->rows, 3);
  ASSERT_EQ(flow->items.size(), 2u);
  EXPECT_EQ(flow->items[1].code, 21002);
  // Values are indexed by row and then by column, without the row key: row 2 is the one written
  // for k = 3, so its first value is 0.5 * 3 = 1.5.
  EXPECT_DOUBLE_EQ(flow->values[2][0], 1.5);
  EXPECT_DOUBLE_EQ(flow->values[2][1], 3.0e-3);
  // The second row reads "2 3": 2 is the key and is left out, so value 0 is the node number 3.
  EXPECT_EQ(f.block("Atrp_ResultsStr")->values[1][0], 3.0);
}

// Every count and item line spacing that a writer of the suite uses.
TEST(ResultsGrammar, CountAndItemLineFormsKeepTheirSpacing) {
  // The three numbers go to sCountLine in this order and appear behind Glength, Npen and Item.
  struct CountCase {
    CountLineForm form;
    long g, p, i;
    const char* line;
  };
  // Blanks are part of each form. Some numbers stand in a five-column field, as Npen for the
  // cooling time axis, where 30 follows four blanks; others are written at their own width.
  const CountCase counts[] = {
      {CountLineForm::Results, 125, 1, 14, "   Glength= 125   |   Npen= 1   |   Item= 14\n"},
      {CountLineForm::VelocityClasses, 12, 1, 2, "   Glength= 12     |  Npen= 1   |  Item= 2\n"},
      {CountLineForm::WarpageSection, 8, 1, 4, "   Glength= 8    |   Npen= 1   |  Item= 4\n"},
      {CountLineForm::GlobalHistory, 40, 40, 6, "   Glength= 40  |   Npen= 40   |   Item= 6\n"},
      {CountLineForm::FirstSampleTime, 1, 1, 1, " Glength=     1    |   Npen=     1   |   Item= 1\n"},
      {CountLineForm::ShortLead, 8, 8, 1, " Glength= 8   |   Npen= 8   |   Item= 1\n"},
      {CountLineForm::CoolingHistoryTime, 30, 30, 1, " Glength= 30     |   Npen=    30   |   Item= 1\n"},
  };
  for (const CountCase& c : counts) EXPECT_EQ(sCountLine(c.form, c.g, c.p, c.i), c.line);

  // The row count stands apart from the item because the line repeats it as Long, and the
  // validator wants that to equal Glength.
  struct ItemCase {
    ItemLineForm form;
    long rows;
    GrammarItem item;
    const char* line;
  };
  // The location is text and is copied as given: " 0" leaves two blanks after the equals sign and
  // "0" leaves one. The ExType column appears only for the item that sets its fifth value; the
  // others end after Color.
  const ItemCase items[] = {
      {ItemLineForm::Results, 9, {22015}, "   StrIndx= 22015  |  Long= 9  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n"},
      {ItemLineForm::Results, 9, {21024, 1, "0201", 3},
       "   StrIndx= 21024  |  Long= 9  |  Wide= 1  |  NodElm= 0201  |  Color= 3\n"},
      {ItemLineForm::Results, 9, {11000, 1, " 0", 0},
       "   StrIndx= 11000  |  Long= 9  |  Wide= 1  |  NodElm=  0  |  Color= 0\n"},
      {ItemLineForm::Results, 9, {24005, 1, "1108", 0, 1},
       "   StrIndx= 24005  |  Long= 9  |  Wide= 1  |  NodElm= 1108  |  Color= 0  |  ExType= 1\n"},
      {ItemLineForm::AirTrap, 4, {21201, 1, "0401", -1},
       "   StrIndx= 21201  |  Long= 4   |   Wide= 1  |  NodElm= 0401  |  Color= -1\n"},
      {ItemLineForm::Fibre, 4, {21401, 3, "0204", -1},
       "   StrIndx= 21401  |  Long= 4   | Wide= 3  |  NodElm= 0204  |  Color= -1\n"},
      {ItemLineForm::HistoryTime, 3, {11000, 1, "0", -1},
       "   StrIndx= 11000  |  Long= 3   |   Wide=  1   |   NodElm= 0   |   Color= -1\n"},
      {ItemLineForm::HistoryNodes, 8, {12001, 3, "0101", -1},
       "   StrIndx= 12001  |  Long= 8   |   Wide= 3   |   NodElm= 0101   |   Color= -1\n"},
      {ItemLineForm::FirstSampleTime, 1, {11000, 1, "0", -1},
       " StrIndx= 11000  |   Long=     1   |  Wide= 1  |  NodElm= 0  |  Color= -1\n"},
      {ItemLineForm::FirstSampleNodes, 8, {12002, 1, "0101", -1},
       " StrIndx= 12002  |  Long= 8   |   Wide= 1   |   NodElm= 0101   |   Color= -1\n"},
      {ItemLineForm::CoolingHistoryTime, 30, {11000, 1, "0", -1},
       " StrIndx= 11000  |   Long=    30   |   Wide= 1   |   NodElm= 0   |  Color= -1\n"},
      {ItemLineForm::CoolingHistoryElements, 12, {13001, 30, "0201", -1},
       " StrIndx= 13001  |   Long= 12   |   Wide= 30   |   NodElm= 0201   |   Color= -1\n"},
  };
  for (const ItemCase& c : items) EXPECT_EQ(sItemLine(c.form, c.rows, c.item), c.line);
}

// Each fault below is a real way a writer can break the front end's reader.
TEST(ResultsGrammar, ValidatorNamesEveryDeparture) {
  // The fault text is only a part of the expected message, enough to tell which rule was broken.
  struct FaultCase {
    const char* what;
    std::string from, to;  // first occurrence of `from` replaced by `to`
    const char* fault;
  };
  const std::string rule69 = std::string(69, '-');
  // Each case breaks one rule of an otherwise good file. In the node list, 3 becomes 2 after a
  // first node 2, so equal neighbours already count as not ascending. In the key case the second
  // row is numbered 4 where 2 is due.
  const FaultCase cases[] = {
      {"short rule", rule69 + "\n ** ", std::string(68, '-') + "\n ** ", "has 68 hyphens, not 69"},
      {"date line with a second line end", "2026\n", "2026\n\n", "path line"},
      {"surface code mistyped", "00001", "00003", "style code"},
      {"item count above the item lines", "Item= 2", "Item= 3", "item line 3 of 3"},
      {"Long differs from Glength", "Long= 3  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n   StrIndx= 21002",
       "Long= 4  |  Wide= 1  |  NodElm= 0101  |  Color= 0\n   StrIndx= 21002", "Long= 4 differs"},
      {"row one value short", " 1.000000e-003 \n", " \n", "row has 1 values, the items give 2"},
      {"row keys out of order", "       2 1.0", "       4 1.0", "row key 4 out of order"},
      {"two-digit exponent", "5.000000e-001", "5.000000e-01", "no three-digit exponent"},
      {"not finite", "5.000000e-001", "nan", "not finite"},
      {"missing end line", "3.000000e-003 \n[EOF]\n", "3.000000e-003 \n", "no [EOF]"},
      {"two empty lines before an appended block", "\n[Atrp", "\n\n[Atrp", "2 empty lines before a block"},
      {"no empty line before an appended block", "\n[Atrp", "[Atrp", "0 empty lines before a block"},
      {"vector item one wide", "Wide= 1  |  NodElm= 0401", "Wide= 1  |  NodElm= 0204", "does not fit NodElm= 0204"},
      {"Npen not 1 in a results block", "Npen= 1   |   Item= 2", "Npen= 3   |   Item= 2", "Npen= 3 in a results"},
      {"unknown location", "NodElm= 0401", "NodElm= 0402", "no location code"},
      {"unknown item code", "21201", "29999", "outside the item-code ranges"},
      {"node list not ascending", "       2          3", "       2          2", "not ascending"},
      {"block name with a blank", "[Flow_ResultsStr]", "[Flow ResultsStr]", "not a block name"},
  };
  const std::string good = fillResultsFile(1);
  for (const FaultCase& c : cases) {
    // A fresh copy for each case keeps the damage of one from reaching the next.
    std::string text = good;
    const size_t at = text.find(c.from);
    // If the helper's output changes and the search text is no longer in it, the case must fail
    // here; otherwise it would check an undamaged file.
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.from.size(), c.to);
    const CheckedGrammarFile f = checkResultsGrammar(text);
    ASSERT_FALSE(f.ok()) << c.what;
    bool named = false;
    // One change can upset later lines as well, so the expected fault may stand anywhere in the
    // list and not just first.
    for (const std::string& fault : f.faults) named = named || fault.find(c.fault) != std::string::npos;
    EXPECT_TRUE(named) << c.what << ": first fault " << f.faults.front();
  }
}

// The other programs' variants, written through the same helpers: the warpage file's extra
// style line and blocks without empty lines between them, the solid warpage item key, and the
// history files whose sampled items are as wide as the time axis is long.
TEST(ResultsGrammar, OtherProgramsVariantsPassWithTheirOptions) {
  std::string warp = sGrammarHead({HeadForm::Results, "WARP/Varid3U Warpage Results File", kDate, "/jobs/part"});
  // The second argument adds one more line to the style block, which the validator later returns
  // as styleExtra.
  warp += sStyleBlock(1, "1");
  GrammarBlock first{"Warp_ResultsStr", CountLineForm::WarpageSection, ItemLineForm::Results, 2, 1, {}};
  // The fifth value, 1, makes both item lines carry the ExType key, the second departure of this
  // file.
  for (int code : {24001, 24002}) first.items.push_back({code, 1, "1108", 0, 1});
  warp += sBlockHead(first);
  for (int k = 1; k <= 2; ++k) warp += strFormat("%d    %6.3le   %6.3le\n", k, 0.01 * k, -0.02 * k);
  warp += kBlockEnd;
  // The same block is used again under another name, with the same counts and items. Its head
  // follows the end line of the first block directly, without an empty line.
  first.name = "Warp_Thermal_ResultsStr";
  warp += sBlockHead(first);
  for (int k = 1; k <= 2; ++k) warp += strFormat("%d    %6.3le   %6.3le\n", k, 0.0, 0.0);
  warp += kBlockEnd;

  // The default options must refuse the file; otherwise the check with the lenient ones would
  // prove nothing about them.
  EXPECT_FALSE(checkResultsGrammar(warp).ok());
  GrammarCheckOptions lenient;
  lenient.allowStyleExtraLine = true;
  lenient.allowExType = true;
  lenient.minEmptyLinesBetweenBlocks = 0;
  const CheckedGrammarFile w = checkResultsGrammar(warp, lenient);
  ASSERT_TRUE(w.ok()) << w.faults.front();
  EXPECT_EQ(w.styleExtra, "1");
  EXPECT_EQ(w.blocks[1].items[0].exType, 1);

  // Node history after three samples of two nodes.
  std::string history =
      sGrammarHead({HeadForm::History, "FILLHOLD/Varid3U nodal variable vs. time output data", kDate, "/jobs/part"});
  // The time axis comes first, because its 3 samples set the width that the sampled items of the
  // following blocks must have.
  history += sBlockHead({"Time_Data", CountLineForm::Results, ItemLineForm::HistoryTime, 3, 3, {{11000, 1, "0", -1}}});
  for (int i = 1; i <= 3; ++i) history += strFormat(" %5d %7.3lf\n", i, 0.1 * (i - 1));
  // The extra line end after the block's end line gives the one empty line that the default
  // options ask for, so this file needs no spacing option.
  history += std::string(kBlockEnd) + "\n";
  for (const char* name : {"Fhld_Pnode_XYData", "Fhld_Tnode_XYData"}) {
    // Two nodes with three samples each: Glength is 2, Wide is 3, and each row holds a node number
    // and three values.
    history += sBlockHead({name, CountLineForm::Results, ItemLineForm::HistoryNodes, 2, 2, {{12001, 3, "0101", -1}}});
    for (int n = 1; n <= 2; ++n) history += strFormat("   %ld  %7.3lf  %7.3lf  %7.3lf\n", static_cast<long>(n), 1.0, 2.0, 3.0);
    history += std::string(kBlockEnd) + "\n";
  }
  GrammarCheckOptions px;
  // The head form also changes what the validator expects elsewhere: the rule is 71 hyphens long,
  // and Npen may be other than 1, which a results file does not allow.
  px.head = HeadForm::History;
  const CheckedGrammarFile h = checkResultsGrammar(history, px);
  ASSERT_TRUE(h.ok()) << h.faults.front();
  EXPECT_EQ(h.ruleLength, 71);

  // A node block one sample narrower than the time axis.
  std::string narrow = history;
  // The time item is written with two blanks, "Wide=  1", so the first match for this text lies in
  // the first node block. The 7 is the length of the text replaced.
  narrow.replace(narrow.find("Wide= 3"), 7, "Wide= 2");
  const CheckedGrammarFile n = checkResultsGrammar(narrow, px);
  ASSERT_FALSE(n.ok());
  bool named = false;
  for (const std::string& fault : n.faults) named = named || fault.find("the time axis has 3 samples") != std::string::npos;
  EXPECT_TRUE(named);
}

// The node history of the first sample: its own count and item spacings, a single time row,
// node blocks without "[EOF]"; and a thermoset results file with a second empty line after
// the style block. Both need their options, and pass with them.
TEST(ResultsGrammar, FirstSampleHistoryAndThermosetSpacingPassWithTheirOptions) {
  std::string px =
      sGrammarHead({HeadForm::History, "FILLHOLD/Varid3U nodal varible vs. time output data", kDate, "/jobs/part"});
  px += sBlockHead({"Time_Data", CountLineForm::FirstSampleTime, ItemLineForm::FirstSampleTime, 1, 1, {{11000, 1, "0", -1}}});
  // One sample gives one time row, so the node items below have width 1.
  px += strFormat("    1    %7.3lf\n", 0.0);
  px += std::string(kBlockEnd) + "\n";
  // No end line is written after these rows. The next block name, or the end of the text for the
  // last block, is what closes them.
  for (const char* name : {"Fhld_Pnode_XYData", "Fhld_Tnode_XYData"}) {
    px += sBlockHead({name, CountLineForm::ShortLead, ItemLineForm::FirstSampleNodes, 2, 2, {{12001, 1, "0101", -1}}});
    for (int n = 1; n <= 2; ++n) px += strFormat("%6d   %7.3lf\n", n, 230.0);
  }
  GrammarCheckOptions first;
  first.head = HeadForm::History;
  // The head form is already right at this point, so the refusal comes from the end lines and the
  // spacing, which the next two options relax.
  EXPECT_FALSE(checkResultsGrammar(px, first).ok());
  first.endLineRequired = false;
  first.minEmptyLinesBetweenBlocks = 0;
  const CheckedGrammarFile f = checkResultsGrammar(px, first);
  ASSERT_TRUE(f.ok()) << f.faults.front();
  ASSERT_EQ(f.blocks.size(), 3u);
  // Block 2 is the second node block, after the time axis and the first one; row 1 is its second
  // node.
  EXPECT_DOUBLE_EQ(f.blocks[2].values[1][0], 230.0);

  std::string thermoset = fillResultsFile(1);
  // The style block already ends with one empty line, so putting another in front of the first
  // block name makes two.
  thermoset.insert(thermoset.find("[Flow_ResultsStr]"), "\n");
  EXPECT_FALSE(checkResultsGrammar(thermoset).ok());
  GrammarCheckOptions extra;
  // Two is the number of empty lines expected after the style block; the same text failed just
  // above, where the default was used.
  extra.emptyLinesAfterStyle = 2;
  EXPECT_TRUE(checkResultsGrammar(thermoset, extra).ok());
}

}  // namespace
