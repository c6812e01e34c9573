#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/os/shared_memory.h"

TEST(SharedMemory, ObjectNames) {
  const struct { const char* name; const char* object; } cases[] = {
      {"VESKALDMF_TOP", "/VESKALDMF_TOP"},
      {"a-b_c9", "/a-b_c9"},
      {"x/y\\z w.", "/x_y_z_w_"},
      {"\xe5\x9c\xb0", "/___"},  // each byte of a UTF-8 character
  };
  for (const auto& c : cases) EXPECT_EQ(SharedMemoryObjectName(c.name), c.object) << c.name;
}

TEST(SharedMemory, TwoUsersShareAndTheLastOneUnlinks) {
  const std::string name = "veskal_shm_test_" + std::to_string(getpid());
  SharedMemory a, b;
  ASSERT_EQ(OpenSharedMemory(name, 16, &a), 1);
  std::memcpy(a.data, "abcdefghijklmnop", 16);
  // A second user asks for more than exists: the object grows, it is never mapped short.
  ASSERT_EQ(OpenSharedMemory(name, 1 << 16, &b), 1);
  const char* bytes = static_cast<const char*>(b.data);
  EXPECT_EQ(std::memcmp(bytes, "abcdefghijklmnop", 16), 0);
  EXPECT_EQ(bytes[(1 << 16) - 1], 0);
  static_cast<char*>(b.data)[0] = 'Z';
  EXPECT_EQ(static_cast<char*>(a.data)[0], 'Z');

  CloseSharedMemory(&a);
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(SharedMemoryExists(name), 1);
  CloseSharedMemory(&b);
  EXPECT_EQ(SharedMemoryExists(name), 0);
  CloseSharedMemory(&b);  // closing twice is harmless
}
