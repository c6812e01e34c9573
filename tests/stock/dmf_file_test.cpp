/*
 * Saves stocks to grid files and loads them back, comparing the files with byte strings assembled
 * independently through DmfBytes, so that an error shared by writer and reader still shows. The
 * stock, its save settings and the placement and height unit of the last file read are globals; a
 * test therefore sets them up first, and loops reset them between cases. The later tests feed
 * damaged files and injected write failures, and check that a refusal leaves the previous stock or
 * the previous file as it was.
 */
#include "stock/dmf_file.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include "dmf_bytes.h"
#include "stock/dmf_format.h"
#include "stock/dmf_test_hooks.h"
#include "stock_test_support.h"

namespace {

class DmfFileTest : public StockTest {
 protected:
  // GoogleTest builds a new fixture for each test, so files written by one test are not seen by
  // another.
  TempFolder folder;
};

// A 2 x 2 cut stock at (10, 20), pitch 0.5, bottom -1, with paint and line numbers.
void MakeSmallCutStock() {
  MakeBlock(2, 2, 0.5, 10.0, 20.0, -1.0, 5.0);
  SetHeights({1.5f, 2.25f, -0.5f, 5.0f});
  // Each node gets its own paint and line number, so a swapped or shifted order in the file
  // changes the bytes.
  for (int k = 0; k < 4; ++k) {
    gStockGrid.paint[k] = static_cast<uint8_t>(0x10 + k);
    gStockGrid.cutLineNumbers[k] = 1000 + k;
  }
}

}  // namespace

TEST_F(DmfFileTest, FullFileAtSaveLevelThreeIsWrittenByteForByte) {
  MakeSmallCutStock();
  gDmfDataSettings.saveLevel = SAVE_LEVEL_BLOCK_NUMBERS;
  const std::string path = folder.File("small.dmf");
  ASSERT_EQ(WriteDmfFile(path), 1);
  DmfBytes expected;
  // Level code 5 stands for save level 3: one paint byte and a four-byte line number per node.
  // Layout 0 stores the nodes one by one.
  expected.Header(2, 2, 0.5, 0.0, 5, 0, 10.0, 20.0);
  expected.F32(1.5f).F32(2.25f).F32(-0.5f).F32(5.0f);
  expected.U8(0x10).U8(0x11).U8(0x12).U8(0x13);
  expected.I32(1000).I32(1001).I32(1002).I32(1003);
  expected.Trailer().F32(-1.0f);
  EXPECT_EQ(ReadFileBytes(path), expected.bytes);
  // 168 is the 156-byte header plus the 8-byte trailer and the 4-byte bottom; each of the four
  // nodes adds 4 bytes of height and 5 of attributes, 204 in all.
  EXPECT_EQ(expected.bytes.size(), 168u + 4 * (4 + 5));
  EXPECT_FALSE(gDmfFile);  // closed in every case
}

// An uncut block is stored as layout 1, with a single height and a single paint byte for the whole
// grid.
TEST_F(DmfFileTest, UniformIntFileAtSaveLevelTwoIsWrittenByteForByte) {
  MakeBlock(3, 2, 1.0, 0.0, 0.0, -2.0, 0.1234);
  gStockGrid.paint[0] = PAINT_PENKI;
  gDmfDataSettings.saveLevel = SAVE_LEVEL_ATTRS;
  gDmfDataSettings.valueType = 1;
  const std::string path = folder.File("block.dmf");
  ASSERT_EQ(WriteDmfFile(path), 1);
  DmfBytes expected;
  // The unit is the float 0.001 widened to a double, hence the trailing digits. A byte comparison
  // would fail against a plain 0.001.
  expected.Header(3, 2, 1.0, 0.0010000000474974513, 1, 1, 0.0, 0.0);
  // 0.1234 / 0.001 = 123.4, stored as 123; the bottom, -2.0, becomes -2000 in the same unit.
  expected.I32(123).U8(PAINT_PENKI);
  expected.Trailer().I32(-2000);
  EXPECT_EQ(ReadFileBytes(path), expected.bytes);
  EXPECT_EQ(expected.bytes.size(), 172u + 1);
}

TEST_F(DmfFileTest, IntHeightsRoundHalfAwayFromZeroWithTheStartUnit) {
  struct Case {
    double height;
    int32_t stored;
  };
  // -0.0004 is -0.4 counts and goes to 0. With the unit 0.0010000000475 seen in the uniform file,
  // 100.5 counts would need 0.10050000477, and 0.1005f lies just under that, so it gives 100 and
  // not 101.
  const Case cases[] = {{0.1234, 123}, {-0.5, -500}, {0.0, 0}, {-0.0004, 0}, {0.1005f, 100}};
  for (const Case& c : cases) {
    uint8_t word[4];
    // Heights live in the grid as floats.
    ASSERT_EQ(EncodeDmfHeight(static_cast<float>(c.height), DMF_INT_HEIGHT_UNIT, word), 1);
    EXPECT_EQ(GetI32(word), c.stored) << c.height;
  }
  uint8_t word[4];
  // 3.0e6 / 0.001 is 3e9 counts, while an int32 ends at 2147483647. The encoder reports 0 instead
  // of storing a wrapped value.
  EXPECT_EQ(EncodeDmfHeight(3.0e6, DMF_INT_HEIGHT_UNIT, word), 0);  // beyond the int32 range
  EXPECT_EQ(EncodeDmfHeight(std::nanf(""), DMF_INT_HEIGHT_UNIT, word), 0);
}

TEST_F(DmfFileTest, RoundTripsAtEverySaveLevelValueTypeAndLayout) {
  for (int saveLevel : {1, 2, 3}) {
    for (int valueType : {0, 1}) {
      for (bool uniform : {true, false}) {
        SCOPED_TRACE(::testing::Message() << "level " << saveLevel << " int " << valueType << " uniform " << uniform);
        // Twelve combinations run in one test body, so settings and grid are cleared before each
        // of them.
        ResetStockTestState();
        MakeBlock(4, 3, 0.25, -3.0, 7.5, -2.5, 12.0);
        if (!uniform) {
          for (int k = 0; k < 12; ++k) {
            // Heights rise by 1.3 from the bottom at -2.5 to 11.8 at node 11, so the last node is
            // also the highest.
            gStockGrid.heights[k] = -2.5f + 1.3f * k;
            gStockGrid.cutLineNumbers[k] = k * 11;
          }
          // MakeBlock leaves the state at block, which would be saved as one uniform height;
          // marking the stock cut makes the writer store all twelve nodes.
          gStockGrid.state = STOCK_STATE_CUT;
        }
        for (int k = 0; k < 12; ++k) gStockGrid.paint[k] = uniform ? 0x22 : static_cast<uint8_t>(k);
        if (uniform) std::fill(gStockGrid.cutLineNumbers, gStockGrid.cutLineNumbers + 12, 77);
        const std::vector<float> heights = CurrentHeights();
        const std::vector<int> paint = CurrentPaint();
        gDmfDataSettings.saveLevel = saveLevel;
        gDmfDataSettings.valueType = valueType;
        const std::string path = folder.File("trip.dmf");
        ASSERT_EQ(WriteDmfFile(path), 1);
        // The level code is also the number of attribute bytes per node: 0 for none, 1 for paint,
        // 5 for paint and line number. The size check below relies on that.
        const int level = saveLevel == 1 ? 0 : saveLevel == 2 ? 1 : 5;
        // A uniform file holds one node (168 + 4 + level), a full one twelve. At save level 3 that
        // is 177 against 276 bytes.
        EXPECT_EQ(ReadFileBytes(path).size(), uniform ? 172u + level : 168u + 12 * (4 + level));

        // Another stock in between: everything must come from the file.
        ResetStockTestState();
        MakeBlock(2, 2, 1.0, 0.0, 0.0, 0.0, 1.0);
        // The reset also covered the save settings; they are set again because the second save
        // further down must use the same format.
        gDmfDataSettings.saveLevel = saveLevel;
        gDmfDataSettings.valueType = valueType;
        ASSERT_EQ(LoadDmfStock(path), 1);
        const StockGrid& g = gStockGrid;
        EXPECT_EQ(g.nx, 4);
        EXPECT_EQ(g.ny, 3);
        EXPECT_DOUBLE_EQ(g.pitch, 0.25);
        EXPECT_DOUBLE_EQ(g.originX, -3.0);
        EXPECT_DOUBLE_EQ(g.originY, 7.5);
        EXPECT_DOUBLE_EQ(g.bottomZ, -2.5);
        EXPECT_DOUBLE_EQ(g.baseZ, -2.5);
        // The upper edge is the last node, not one pitch beyond it: -3 + 3 x 0.25 = -2.25.
        EXPECT_DOUBLE_EQ(g.maxX, -2.25);
        EXPECT_EQ(g.state, uniform ? STOCK_STATE_BLOCK : STOCK_STATE_CUT);
        EXPECT_EQ(g.heights, g.heightsMain);
        for (int k = 0; k < 12; ++k) {
          // Int heights are rounded to 0.001, so they may be off by half a unit; 0.0006 leaves a
          // little room for float error. Float heights must come back exactly.
          if (valueType)
            EXPECT_NEAR(g.heights[k], heights[k], 0.0006) << k;
          else
            EXPECT_EQ(g.heights[k], heights[k]) << k;
          // Attributes the save level left out come back as 0, not as values of the stock that was
          // in memory before.
          EXPECT_EQ(g.paint[k], saveLevel >= 2 ? paint[k] : 0) << k;
          EXPECT_EQ(g.cutLineNumbers[k], saveLevel == 3 ? (uniform ? 77 : k * 11) : 0) << k;
        }
        // The file has no field for the top, so it has to follow from the heights: 11.8 for the
        // cut stock, although the block was made 12 high.
        EXPECT_FLOAT_EQ(static_cast<float>(g.topZ), uniform ? 12.0f : heights[11]);
        const double* box = WorkBox();
        EXPECT_DOUBLE_EQ(box[0], -3.0);
        EXPECT_DOUBLE_EQ(box[2], -2.5);
        EXPECT_DOUBLE_EQ(box[3], -2.25);
        EXPECT_DOUBLE_EQ(box[5], g.topZ);
        EXPECT_TRUE(RecordedMessageBoxes().empty());

        // Saved again, the loaded stock gives the very same bytes.
        ASSERT_EQ(WriteDmfFile(folder.File("again.dmf")), 1);
        // Rounding to counts happens once: the loaded int heights already lie on whole counts and
        // encode to the same numbers again.
        EXPECT_EQ(ReadFileBytes(folder.File("again.dmf")), ReadFileBytes(path));
      }
    }
  }
}

TEST_F(DmfFileTest, BlockNumbersFollowWhatTheGridKeeps) {
  // Save level 3 without block numbers in memory writes level code 1.
  MakeBlock(2, 2, 1.0, 0.0, 0.0, 0.0, 3.0, DATA_LEVEL_NO_BLOCK_NUMBERS);
  // As a cut stock the grid is written node by node, with the level code lowered to what memory
  // can supply.
  gStockGrid.state = STOCK_STATE_CUT;
  gDmfDataSettings.saveLevel = SAVE_LEVEL_BLOCK_NUMBERS;
  const std::string path = folder.File("nolines.dmf");
  ASSERT_EQ(WriteDmfFile(path), 1);
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  // Offset 148 is the level code, after the 16-byte magic, twelve doubles, three ints and three
  // doubles.
  EXPECT_EQ(GetI32(&bytes[148]), 1);

  // A level-5 file read into a grid without block numbers still finds its trailer.
  DmfBytes file;
  file.Header(2, 2, 1.0, 0.0, 5, 0, 0.0, 0.0).F32(1).F32(2).F32(3).F32(4);
  // The four line numbers take 16 bytes that have no place in this grid. The reader has to step
  // over them, or it would take a 9 for the trailer or the bottom instead of reaching -7.
  file.U8(1).U8(2).U8(3).U8(4).I32(9).I32(9).I32(9).I32(9).Trailer().F32(-7.0f);
  WriteFileBytes(folder.File("lines.dmf"), file.bytes);
  ASSERT_EQ(LoadDmfStock(folder.File("lines.dmf")), 1);
  EXPECT_EQ(gStockGrid.cutLineNumbers, nullptr);
  EXPECT_EQ(gStockGrid.paint[3], 4);
  EXPECT_DOUBLE_EQ(gStockGrid.bottomZ, -7.0);
}

TEST_F(DmfFileTest, AFileUnitIsKeptForTheNextIntSaveAndTheSecondPitchCounts) {
  DmfBytes file;
  // The first pitch field holds 99 and the second 0.5, so the loaded pitch shows which of them is
  // used. A unit other than 0 means that heights and bottom are int counts.
  file.Header(2, 2, 0.5, 0.01, 0, 0, 1.0, 2.0, nullptr, 99.0).I32(1234).I32(-5).I32(0).I32(7);
  file.Trailer().I32(-300);
  WriteFileBytes(folder.File("hundredths.dmf"), file.bytes);
  ASSERT_EQ(LoadDmfStock(folder.File("hundredths.dmf")), 1);
  EXPECT_DOUBLE_EQ(gStockGrid.pitch, 0.5);
  EXPECT_EQ(gDmfHeightUnit, 0.01f);
  EXPECT_EQ(gDmfIntHeights, 1);
  // The expected values multiply in float, as 1234 x 0.01 in double could differ in the last bits.
  EXPECT_EQ(gStockGrid.heights[0], 1234.0f * 0.01f);
  EXPECT_EQ(gStockGrid.heights[1], -5.0f * 0.01f);
  EXPECT_DOUBLE_EQ(gStockGrid.bottomZ, -300.0f * 0.01f);

  gDmfDataSettings.valueType = 1;
  ASSERT_EQ(WriteDmfFile(folder.File("again.dmf")), 1);
  const std::vector<uint8_t> bytes = ReadFileBytes(folder.File("again.dmf"));
  // The unit sits at 140, after the two pitches at 124 and 132, and the first height at 156. The
  // save keeps the loaded 0.01 instead of the start unit, so the counts 1234 and -5 return
  // unchanged.
  EXPECT_EQ(GetF64(&bytes[140]), static_cast<double>(0.01f));
  EXPECT_EQ(GetI32(&bytes[156]), 1234);
  EXPECT_EQ(GetI32(&bytes[160]), -5);
  EXPECT_EQ(GetI32(&bytes[bytes.size() - 4]), -300);
}

TEST_F(DmfFileTest, APlacementThatIsNotTheIdentityCarriesTheOriginWhereTheReaderTakesIt) {
  const double tilted[9] = {0.5, 0, 0, 40.0, 1, 0, 0, 60.0, 1};  // origin in 3 and 7
  DmfBytes file;
  // The ordinary origin fields hold 111 and 222 as decoys: with a matrix that is not the identity,
  // the origin comes from elements 3 and 7, here 40 and 60.
  file.Header(2, 2, 1.0, 0.0, 0, 1, 111.0, 222.0, tilted).F32(3.0f).Trailer().F32(0.0f);
  WriteFileBytes(folder.File("tilted.dmf"), file.bytes);
  ASSERT_EQ(LoadDmfStock(folder.File("tilted.dmf")), 1);
  EXPECT_DOUBLE_EQ(gStockGrid.originX, 40.0);
  EXPECT_DOUBLE_EQ(gStockGrid.originY, 60.0);

  // Moved stock: a save must put the new origin where the next read looks.
  gStockGrid.originX = 45.0;
  gStockGrid.originY = 65.0;
  ASSERT_EQ(WriteDmfFile(folder.File("moved.dmf")), 1);
  const std::vector<uint8_t> bytes = ReadFileBytes(folder.File("moved.dmf"));
  EXPECT_EQ(GetF64(&bytes[16]), 0.5);  // the matrix itself is kept
  // Byte 88 is the ordinary X origin field, behind the nine matrix elements. It gets the new
  // origin as well, although the reader passes over it for a tilted placement.
  EXPECT_EQ(GetF64(&bytes[16 + 9 * 8]), 45.0);
  ResetStockTestState();
  ASSERT_EQ(LoadDmfStock(folder.File("moved.dmf")), 1);
  EXPECT_DOUBLE_EQ(gStockGrid.originX, 45.0);
  EXPECT_DOUBLE_EQ(gStockGrid.originY, 65.0);

  // A reference model's header leaves the stock's placement alone.
  const std::array<double, 12> stockPlacement = gDmfPlacement;
  MakeBlock(2, 2, 1.0, 0.0, 0.0, 0.0, 1.0);
  ASSERT_EQ(WriteDmfFile(folder.File("identity.dmf")), 1);
  // Saving the identity block changed the placement, so the tilted one is put back to be the value
  // that the model header could overwrite.
  gDmfPlacement = stockPlacement;
  ASSERT_TRUE(OpenDmfFile(folder.File("tilted.dmf")));
  double origin[3];
  int nx = 0, ny = 0;
  // The header call leaves the open file positioned at the heights, so ReadDmfHeights has to
  // follow it before the file is closed.
  ASSERT_EQ(ReadDmfModelHeader(origin, &nx, &ny), 1);
  float heights[4];
  double pitch = 0.0;
  ASSERT_EQ(ReadDmfHeights(nx, ny, &pitch, heights), 1);
  CloseDmfFile();
  EXPECT_EQ(origin[0], 40.0);
  // The file stores a single height of 3; the reader spreads it over all four nodes.
  EXPECT_EQ(heights[3], 3.0f);
  EXPECT_EQ(gDmfPlacement, stockPlacement);
}

// The result names the first kind of mismatch: 0 for a match, 1 for a file that cannot be opened,
// 2 for the origin, 3 for the node count and 4 for the pitch.
TEST_F(DmfFileTest, CheckAgainstTheStockLattice) {
  MakeBlock(3, 2, 0.5, 10.0, 20.0, 0.0, 1.0);
  const std::string same = folder.File("same.dmf");
  ASSERT_EQ(WriteDmfFile(same), 1);
  EXPECT_EQ(CheckDmfMatchesStock(same), 0);
  EXPECT_EQ(CheckDmfMatchesStock(folder.File("missing.dmf")), 1);
  struct Case {
    const char* name;
    double originX, originY;
    int nx;
    double pitch;
    int code;
  };
  // The origin may differ by up to about 0.001: 0.0009 passes and 0.002 does not. The pitch is
  // held much tighter, as a difference of 1e-7 is already refused.
  const Case cases[] = {{"within 0.001", 10.0009, 20.0, 3, 0.5, 0},
                        {"origin X", 10.002, 20.0, 3, 0.5, 2},
                        {"origin Y", 10.0, 19.99, 3, 0.5, 2},
                        {"nx", 10.0, 20.0, 4, 0.5, 3},
                        {"pitch", 10.0, 20.0, 3, 0.5000001, 4}};
  for (const Case& c : cases) {
    DmfBytes file;
    file.Header(c.nx, 2, c.pitch, 0.0, 0, 1, c.originX, c.originY).F32(1.0f).Trailer().F32(0.0f);
    WriteFileBytes(folder.File("other.dmf"), file.bytes);
    EXPECT_EQ(CheckDmfMatchesStock(folder.File("other.dmf")), c.code) << c.name;
    EXPECT_FALSE(gDmfFile);
  }
}

TEST_F(DmfFileTest, MalformedHeadersAreRefusedAndThePreviousStockStays) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    int nx, ny;
    double pitch, unit;
    int layout;
    long cut;  // bytes taken off the end
    double originX = 0.0;
  };
  // Several cases use the uniform layout, whose file is complete whatever nx and ny claim, so the
  // refusal must come from the header values and not from a short file. 65536 x 65536 is 2^32
  // nodes, more than an int can count. A pitch of 2e38 fits a float, but three of them reach 6e38,
  // beyond the largest float of about 3.4e38.
  const Case cases[] = {
      {"nx 1", 1, 4, 1.0, 0.0, 0, 0},         {"ny 0", 4, 0, 1.0, 0.0, 1, 0},
      {"negative nx", -4, 4, 1.0, 0.0, 1, 0}, {"nodes beyond a grid", 65536, 65536, 1.0, 0.0, 1, 0},
      {"pitch 0", 4, 4, 0.0, 0.0, 0, 0},      {"negative pitch", 4, 4, -1.0, 0.0, 0, 0},
      {"pitch NaN", 4, 4, nan, 0.0, 0, 0},    {"pitch infinite", 4, 4, inf, 0.0, 0, 0},
      {"negative unit", 4, 4, 1.0, -0.001, 0, 0}, {"unit NaN", 4, 4, 1.0, nan, 0, 0},
      {"tiny unit", 4, 4, 1.0, 1e-300, 0, 0}, {"short by one byte", 4, 4, 1.0, 0.0, 0, 1},
      {"uniform without trailer", 4, 4, 1.0, 0.0, 1, 12},
      // The meshes and the view hold the grid's points as floats.
      {"pitch 1e300", 4, 4, 1e300, 0.0, 0, 0}, {"pitch below the floats", 4, 4, 1e-300, 0.0, 0, 0},
      {"grid wider than the floats", 4, 4, 2e38, 0.0, 1, 0},
      {"origin beyond the floats", 4, 4, 1.0, 0.0, 1, 0, -1e39},
      {"origin NaN", 4, 4, 1.0, 0.0, 1, 0, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStockTestState();
    MakeBlock(3, 3, 1.0, 5.0, 5.0, 0.0, 9.0);
    DmfBytes file;
    file.Header(c.nx, c.ny, c.pitch, c.unit, 0, c.layout, c.originX, 0.0);
    // Negative counts are raised to 0 before multiplying, so the case still writes a file, only
    // without heights.
    const int nodes = c.layout == 1 ? 1 : std::max(c.nx, 0) * std::max(c.ny, 0);
    for (int k = 0; k < nodes; ++k) file.F32(1.0f);
    file.Trailer().F32(0.0f);
    // Cutting 12 bytes removes the trailer and the bottom together; cutting one leaves the bottom
    // incomplete.
    file.bytes.resize(file.bytes.size() - c.cut);
    WriteFileBytes(folder.File("bad.dmf"), file.bytes);
    EXPECT_EQ(LoadDmfStock(folder.File("bad.dmf")), 0);
    // Exactly one box: the reset at the top of the loop clears those of earlier cases, and a
    // refusal reports once.
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, "Data Destroyed!");
    EXPECT_EQ(RecordedMessageBoxes()[0].caption, "Data error");
    // Node 8 is the last of the 3 x 3 block made above, so the old size, state, heights and origin
    // are all still in place.
    EXPECT_EQ(gStockGrid.nx, 3);
    EXPECT_EQ(gStockGrid.state, STOCK_STATE_BLOCK);
    EXPECT_EQ(gStockGrid.heights[8], 9.0f);
    EXPECT_DOUBLE_EQ(gStockGrid.originX, 5.0);
    EXPECT_FALSE(gDmfFile);
  }
  // Longer than needed is fine.
  DmfBytes file;
  // Four extra bytes follow the bottom; the length is a minimum, not an exact match.
  file.Header(2, 2, 1.0, 0.0, 0, 1, 0.0, 0.0).F32(4.0f).Trailer().F32(0.0f).U32(0xDEADBEEF);
  WriteFileBytes(folder.File("long.dmf"), file.bytes);
  EXPECT_EQ(LoadDmfStock(folder.File("long.dmf")), 1);
  EXPECT_EQ(gStockGrid.heights[3], 4.0f);
}

// A height or bottom that is not a finite number makes the file a damaged one:
// refused with the loader's message, and the previous stock stays.
TEST_F(DmfFileTest, NonFiniteHeightsAreRefusedAndThePreviousStockStays) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    int layout;
    double unit;
    int level;
    int badNode;       // -1: none
    uint32_t badBits;  // the node's stored word
    float bottom;
    int loads;
  };
  auto bits = [](float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
  };
  // In the int case 2000000000 counts x 1e30 is 2e39, which overflows to infinity as a float
  // although both stored numbers are finite. The last case is the counterpart: four 0xFF bytes
  // read as a float are NaN, but as paint they are valid, so the check must stop at the end of the
  // heights.
  const Case cases[] = {
      {"infinite node", 0, 0.0, 0, 5, bits(inf), 0.0f, 0},
      {"minus infinite last node", 0, 0.0, 1, 15, bits(-inf), 0.0f, 0},
      {"NaN node", 0, 0.0, 5, 0, bits(nan), 0.0f, 0},
      {"uniform infinite", 1, 0.0, 1, 0, bits(inf), 0.0f, 0},
      {"NaN bottom", 0, 0.0, 0, -1, 0, nan, 0},
      {"int count beyond the float range", 0, 1e30, 0, 3, 2000000000u, 0.0f, 0},
      {"paint bytes that would be NaN as heights", 0, 0.0, 1, -1, 0, 0.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStockTestState();
    MakeBlock(3, 3, 1.0, 5.0, 5.0, 0.0, 9.0);
    DmfBytes file;
    file.Header(4, 4, 1.0, c.unit, c.level, c.layout, 0.0, 0.0);
    const int nodes = c.layout == 1 ? 1 : 16;
    // Good nodes hold the count 1 in files with a unit and the bits of 1.0f in the others, so the
    // bad node is the sole reason for a refusal.
    for (int k = 0; k < nodes; ++k) k == c.badNode ? file.U32(c.badBits) : file.U32(c.unit != 0.0 ? 1u : bits(1.0f));
    const int extra = c.level == 0 ? 0 : c.level == 1 ? 1 : 5;
    for (int k = 0; k < nodes * extra; ++k) file.U8(0xFF);
    file.Trailer();
    c.unit != 0.0 ? file.I32(0) : file.F32(c.bottom);
    WriteFileBytes(folder.File("bad.dmf"), file.bytes);
    EXPECT_EQ(LoadDmfStock(folder.File("bad.dmf")), c.loads);
    if (c.loads) continue;
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0].text, "Data Destroyed!");
    EXPECT_EQ(gStockGrid.nx, 3);
    EXPECT_EQ(gStockGrid.heights[8], 9.0f);
    EXPECT_FALSE(gDmfFile);
  }
}

TEST_F(DmfFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  MakeSmallCutStock();
  const std::string path = folder.File("keep.dmf");
  WriteFileBytes(path, {1, 2, 3});
  // Every write of the file in turn: header, heights, trailer (save level 1).
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    // The n-th write is made to fail with the given errno, which stands in for a full disk.
    SetDmfWriteFailureAt(n, ENOSPC);
    EXPECT_EQ(WriteDmfFile(path), 0);
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    // One directory entry means that keep.dmf is alone and the temporary file of the failed save
    // is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
    EXPECT_FALSE(gDmfFile);
  }
  // Running out of memory has its own result, -9, apart from the 0 of other failures.
  SetDmfWriteFailureAt(2, ENOMEM);
  EXPECT_EQ(WriteDmfFile(path), -9);
  // The injected failure is switched off, so the next 0 comes from the folder that does not exist.
  SetDmfWriteFailureAt(0, 0);
  EXPECT_EQ(WriteDmfFile(folder.File("no/such/folder.dmf")), 0);

  // Heights beyond the int32 range of the unit: no file rather than a wrong one.
  gDmfDataSettings.valueType = 1;
  // 5.0e6 / 0.001 is 5e9 counts, above the int32 limit; as a float the same height is valid, which
  // the last save of this test uses.
  gStockGrid.heights[2] = 5.0e6f;
  EXPECT_EQ(WriteDmfFile(path), 0);
  EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{1, 2, 3}));

  // A height or bottom that is no finite number: no file no reader would take.
  gDmfDataSettings.valueType = 0;
  for (float bad : {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    gStockGrid.heights[2] = bad;
    EXPECT_EQ(WriteDmfFile(path), 0) << bad;
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{1, 2, 3})) << bad;
  }
  // The height is finite again, so the next refusal can come from the bottom alone.
  gStockGrid.heights[2] = 5.0e6f;
  const double base = gStockGrid.baseZ;
  gStockGrid.baseZ = std::numeric_limits<double>::infinity();
  EXPECT_EQ(WriteDmfFile(path), 0);
  gStockGrid.baseZ = base;

  // With height and bottom valid the same path is now replaced, which shows that the refusals
  // above left nothing behind that blocks a save.
  ASSERT_EQ(WriteDmfFile(path), 1);
  EXPECT_EQ(ReadFileBytes(path).size(), 168u + 16);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
}

// A stock saved through a link replaces the file the link names and keeps the
// link; a device is written in place, never renamed over (a save to /dev/null
// by root took the device away); a name of up to NAME_MAX bytes is saved.
TEST_F(DmfFileTest, ASaveFollowsLinksWritesDevicesInPlaceAndTakesTheLongestNames) {
  MakeSmallCutStock();
  WriteFileBytes(folder.File("real.dmf"), {1, 2, 3});
  // The link's target is relative, so it counts from the folder of the link and not from the
  // working directory.
  std::filesystem::create_symlink("real.dmf", folder.File("link.dmf"));
  std::filesystem::create_symlink("/dev/null", folder.File("device.dmf"));
  ASSERT_EQ(WriteDmfFile(folder.File("link.dmf")), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.dmf")));
  EXPECT_EQ(ReadFileBytes(folder.File("real.dmf")).size(), 168u + 16);
  ASSERT_EQ(WriteDmfFile(folder.File("device.dmf")), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("device.dmf")));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  // A file name may have up to 255 bytes on common Linux file systems. At 255 there is no room to
  // add a suffix for a temporary file beside the target.
  for (const size_t length : {240u, 254u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".dmf";
    EXPECT_EQ(WriteDmfFile(folder.File(name)), 1) << length;
    EXPECT_EQ(ReadFileBytes(folder.File(name)).size(), 168u + 16) << length;
  }
  // The six entries are real.dmf, the two links and the three long names; a leftover temporary
  // file would make seven.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 6);
}

TEST_F(DmfFileTest, BottomFilterRaisesOnlyNodesBelowTheBottom) {
  MakeSmallCutStock();
  // The bottom is at -1 and the lowest node at -0.5, so this first call changes nothing.
  ClampHeightsToStockBottom();
  EXPECT_EQ(CurrentHeights(), (std::vector<float>{1.5f, 2.25f, -0.5f, 5.0f}));
  // With the bottom at 2.0 the nodes at 1.5 and -0.5 rise to it, while 2.25 and 5.0 keep their
  // heights.
  gStockGrid.bottomZ = 2.0;
  ClampHeightsToStockBottom();
  EXPECT_EQ(CurrentHeights(), (std::vector<float>{2.0f, 2.25f, 2.0f, 5.0f}));
}

TEST_F(DmfFileTest, InShareModeAPlainBlockLoadsAsACutStock) {
  DmfBytes file;
  file.Header(3, 2, 1.0, 0.0, 0, 1, 0.0, 0.0).F32(6.0f).Trailer().F32(1.0f);
  WriteFileBytes(folder.File("block.dmf"), file.bytes);
  gGridLayerSwitches.shareMode = 1;
  // The process id keeps test programs that run at the same time from using the same shared name.
  gGridLayerSwitches.shareName = "VESKAL DMF TEST " + std::to_string(getpid());
  ASSERT_EQ(LoadDmfStock(folder.File("block.dmf")), 1);
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_CUT);
  EXPECT_EQ(gStockGrid.heights[5], 6.0f);
  // The shared grid is released while share mode is still on, before the switch changes for the
  // ordinary load.
  FreeStockGrid();
  gGridLayerSwitches.shareMode = 0;
  ASSERT_EQ(LoadDmfStock(folder.File("block.dmf")), 1);
  EXPECT_EQ(gStockGrid.state, STOCK_STATE_BLOCK);
}
