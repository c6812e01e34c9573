// NURBS definitions: reading, refusal of definitions the tables cannot hold,
// basis sums and lengths.
#include <algorithm>
#include <cmath>
#include <string>

#include "driver_test_support.h"

namespace {

class NurbsTest : public DriverTest {
 protected:
  // A definition of order 4 with control points i * step along X (given
  // weights on the second line), uniform interior knots and clamped ends.
  static std::string Definition(int points, int order, const char* head = "G06.2") {
    std::string text = std::string(head) + " P" + std::to_string(order) + " K0. X0 Y0 Z0 F100.\n";
    const int knots = points + order;
    for (int i = 1; i < knots; ++i) {
      const int k = i < order ? 0 : i >= points ? points - order + 1 : i - order + 1;
      const std::string knot = std::to_string(k) + ".";
      const char letter = std::string(head) == "G132" ? 'Q' : 'K';
      text += std::string(1, letter) + knot;
      if (i < points) text += " X" + std::to_string(i * 10) + "." + (i == 1 ? " R1." : "");
      text += "\n";
    }
    return text;
  }
};

TEST_F(NurbsTest, ReadsTheDefinitionAndGoesOnAfterIt) {
  // Knot 1000 without a decimal point is 1 mm of UNIT 1/1000; no R is 1.0.
  Run("G06.2 P4 K0. X0 Y0 Z0 F250.\nK0. X10. R2.\nK0. X20. Y5.\nK0. X30.\nK1000 X40.\nK1.\nK1.\nK1.\nK1.\n"
      "G01 X0\n");
  FetchNextNcBlock();
  const NurbsCurve& n = gNurbs;
  ASSERT_EQ(gNcReader.errorCode, 0);
  EXPECT_EQ(gNcBlock.motion, MOTION_NURBS);
  EXPECT_EQ(n.order, 4);
  EXPECT_EQ(n.pointCount, 5);
  EXPECT_EQ(n.knotCount, 9);
  EXPECT_DOUBLE_EQ(n.knots[4], 1.0);
  EXPECT_DOUBLE_EQ(n.w[0], 1.0);
  EXPECT_DOUBLE_EQ(n.w[1], 2.0);
  EXPECT_DOUBLE_EQ(n.y[3], 5.0);  // carried over from the control point before
  EXPECT_DOUBLE_EQ(gNcBlock.feed, 250.0);
  EXPECT_EQ(Format(gNcBlock.words), "40.000 5.000 0.000");
  TransformBlockPoints();
  EXPECT_EQ(Moves(), "G1 0.000 5.000 0.000|");
}

TEST_F(NurbsTest, BasisSumsAndStraightLength) {
  Run(Definition(7, 4));
  FetchNextNcBlock();
  ASSERT_TRUE(IsNurbsCurveUsable());
  const NurbsCurve& n = gNurbs;
  for (int32_t span = n.order - 1; span < n.pointCount; ++span) {
    for (double f : {0.0, 0.3, 0.99}) {
      const double t = n.knots[span] + f * (n.knots[span + 1] - n.knots[span]);
      double basis[NURBS_ORDER_MAX];
      EvalBsplineBasis(n.order, n.knots.data(), span, t, basis);
      double sum = 0.0;
      for (int j = 0; j < n.order; ++j) {
        EXPECT_GE(basis[j], 0.0);
        sum += basis[j];
      }
      EXPECT_NEAR(sum, 1.0, 1e-12) << span << " " << t;
    }
  }
  // Control points on one line with weights 1: the curve is the segment.
  EXPECT_NEAR(MeasureNurbsLength(), 60.0, 1e-9);
  double end[3];
  EvalNurbsPoint(n.pointCount - 1, n.knots[n.pointCount], end);
  EXPECT_EQ(Format(end), "60.000 0.000 0.000");
}

TEST_F(NurbsTest, DefinitionsTheTablesCannotHoldAreRefused) {
  struct Case {
    const char* name;
    std::string program;
    int error;
  };
  const Case cases[] = {
      {"fewer points than the order", "G06.2 P4 K0. X0\nK0. X10.\nK0.\nK0.\nK1.\nK1.\n", NC_ERROR_NURBS_DEFINITION},
      {"order 0", "G06.2 P0 K0. X0\nK0. X10.\nK1.\n", NC_ERROR_NURBS_DEFINITION},
      {"order 17", Definition(20, 17), NC_ERROR_TABLE_LIMIT},
      {"1001 points", Definition(1001, 4), NC_ERROR_TABLE_LIMIT},
      {"1000 points, order 16", Definition(1000, 16, "G132"), NC_ERROR_TABLE_LIMIT},
  };
  for (const Case& c : cases) {
    SetUp();
    Run(c.program);
    FetchNextNcBlock();
    EXPECT_EQ(gNcReader.errorCode, c.error) << c.name;
    EXPECT_FALSE(IsNurbsCurveUsable()) << c.name;
    EXPECT_EQ(MeasureNurbsLength(), 0.0) << c.name;
  }
  // The largest definition that fits.
  SetUp();
  Run(Definition(994, 16, "G132"));
  FetchNextNcBlock();
  EXPECT_EQ(gNcReader.errorCode, 0);
  EXPECT_EQ(gNurbs.knotCount, 1010);
  EXPECT_NEAR(MeasureNurbsLength(), 9930.0, 1e-6);
}

TEST_F(NurbsTest, DefinitionsWhoseKnotsFallAreRefused) {
  struct Case {
    const char* name;
    const char* program;
  };
  const Case cases[] = {
      {"the last knot below the one before", "G06.2 P2 K0. X0\nK0. X10. Z-1000000.\nK1.\nK0.\n"},
      // The knot-only line that completes the definition gives no knot: the
      // table's 0 stays, below the 2 micrometres before it.
      {"a line without its knot", "G06.2 P2 K0. X\nX9999999999\nK2\nM30\n"},
      {"a falling knot inside", "G06.2 P3 K0. X0\nK0. X10.\nK0. X20.\nK2.\nK1.\nK3.\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    Run(c.program);
    FetchNextNcBlock();
    EXPECT_EQ(gNcReader.errorCode, NC_ERROR_NURBS_KNOTS) << c.name;
    EXPECT_FALSE(IsNurbsCurveUsable()) << c.name;
  }
  // Repeated knots are no fall.
  SetUp();
  Run("G06.2 P2 K0. X0\nK0. X10.\nK1.\nK1.\n");
  FetchNextNcBlock();
  EXPECT_EQ(gNcReader.errorCode, 0);
  EXPECT_NEAR(MeasureNurbsLength(), 10.0, 1e-9);
}

TEST_F(NurbsTest, AnInputThatEndsInsideTheDefinitionLeavesNoCurve) {
  Run("G06.2 P4 K0. X0\nK0. X10.\nK0. X20.\nK0. X30.\nK1. X40.\nK1.\n");
  FetchNextNcBlock();
  EXPECT_EQ(gNcReader.errorCode, 0);
  EXPECT_FALSE(IsNurbsCurveUsable());
}

}  // namespace

#include "platform/canvas/device_context.h"
#include "platform/canvas/drawing.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/canvas/image.h"
#include "view/paint_cycle.h"
#include "view/path_overlay.h"
#include "view/view_camera.h"

namespace {

TEST_F(NurbsTest, TransformedControlPointsAndThePathDrawing) {
  Run(Definition(5, 4));
  FetchNextNcBlock();
  ASSERT_TRUE(IsNurbsCurveUsable());

  // The path is drawn on the paint surface, never in batch mode.
  ResetViewCameraGlobals();
  gView.centre = {20.0, 0.0, 0.0};
  gView.originX = gView.originY = 200.5;
  UpdateViewTransform();
  Image image;
  ResizeImage(image, 400, 400, 0);
  HDC dc = CreateDcOnImage(&image);
  gCanvas.paint.hdc = dc;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  gDefineSettings.movingPitch = 1.0;
  gBatchMode = 1;
  DrawNurbsPath(pen);
  EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 0u), 400 * 400);
  gBatchMode = 0;
  DrawNurbsPath(pen);
  int16_t sx = 0, sy = 0;
  ProjectPointShort(20.0, 0.0, 0.0, &sx, &sy);  // a point on the curve
  EXPECT_EQ(GetPixel(dc, sx, sy), RGB(255, 0, 0));
  gCanvas.paint.hdc = nullptr;
  DeleteDC(dc);
  DeleteObject(pen);
  ResetViewCameraGlobals();

  // A mirror on X about 5 applied to the control points.
  gNcModal.mirror[0] = 1;
  gNcModal.mirrorAny = 1;
  gNcModal.mirrorCentre[0] = 5.0;
  TransformNurbsControlPoints();
  EXPECT_DOUBLE_EQ(gNurbs.x[0], 10.0);
  EXPECT_DOUBLE_EQ(gNurbs.x[4], -30.0);
}

}  // namespace
