#include <gtest/gtest.h>

#include <cstdint>

#include "shell/neighbour_services.h"
#include "view/view_camera.h"

namespace {

struct ProjectionCase {
  float azimuth, tilt;
  int perspective;
  double scale;
  double x, y, z;
  int sx, sy;
};

}  // namespace

// Centre (100, 100, 100) projects to the screen origin (50, 50).
TEST(ViewCamera, ProjectsByViewCase) {
  const ProjectionCase cases[] = {
      {0, 0, 1, 1.0, 110, 120, 0, 60, 30},      // top view ignores z
      {0, 90, 1, 1.0, 110, 120, 130, 60, 20},   // side view
      {90, 45, 1, 1.0, 110, 120.5, 100, 29, 42},  // axis azimuth stays parallel, truncated
      {0, 0, 1, 1e6, 200, 100, 0, 32767, 50},   // far off screen stops at the range
      {0, 0, 1, 1e6, 0, 100, 0, -32768, 50},
  };
  for (const ProjectionCase& c : cases) {
    ResetNeighbourServices();
    gView.azimuth = c.azimuth;
    gView.tilt = c.tilt;
    gView.perspective = c.perspective;
    gView.scale = c.scale;
    UpdateViewTransform();
    std::int16_t sx = 0, sy = 0;
    ProjectPointShort(c.x, c.y, c.z, &sx, &sy);
    EXPECT_EQ(sx, c.sx) << c.azimuth << "/" << c.tilt;
    EXPECT_EQ(sy, c.sy) << c.azimuth << "/" << c.tilt;
  }
}

TEST(ViewCamera, PerspectiveEnlargesWhatIsNearer) {
  ResetNeighbourServices();
  gView.azimuth = 30.0f;
  gView.tilt = 60.0f;
  gView.eyeDistance = 300.0;
  UpdateViewTransform();
  int nearX = 0, nearY = 0, farX = 0, farY = 0;
  ProjectPointInt(150, 100, 200, &nearX, &nearY);  // above the centre: nearer the eye
  ProjectPointInt(150, 100, 0, &farX, &farY);
  gView.perspective = 0;
  int flatX = 0, flatY = 0;
  ProjectPointInt(150, 100, 200, &flatX, &flatY);
  EXPECT_GT(nearX - 50, flatX - 50);
  EXPECT_NE(nearX, farX);
}

TEST(ViewCamera, SectorTable) {
  const double azimuths[] = {0, 10, 45, 90, 100, 135, 180, 200, 225, 270, 300, 315, 359};
  const int sectors[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11};
  for (int k = 0; k < 13; ++k) EXPECT_EQ(ComputeViewSector(azimuths[k]), sectors[k]) << azimuths[k];
}
