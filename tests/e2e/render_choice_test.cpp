// Which machines count as having a graphics device, from the device nodes they show.

#include "platform/sdl/render_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/store_files.h"

namespace homeward {
namespace {

namespace fs = std::filesystem;

// One row of the table: `nodes` are paths relative to the device folder, and `gpu` is the answer
// expected once they exist.
struct DeviceCase {
  const char* name;
  std::vector<std::string> nodes;
  bool gpu;
};

class GraphicsDeviceTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(GraphicsDeviceTest, IsSeenFromItsNodes) {
  const testing::TempFolder devices;
  // The nodes are plain one-byte files, so the answer can rest only on their names and places.
  // Parents come first because an ofstream makes no folders: "dri/card0" needs "dri".
  for (const std::string& node : GetParam().nodes) {
    fs::create_directories((devices.path() / node).parent_path());
    std::ofstream(devices.path() / node).put('\0');
  }
  EXPECT_EQ(HasGraphicsDevice(devices.path()), GetParam().gpu);
}

// "OnlyDriLinks" makes a "dri" folder without a card or render node, which must not count. Names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Nodes, GraphicsDeviceTest,
    ::testing::Values(DeviceCase{"Nothing", {}, false},
                      DeviceCase{"OtherDevices", {"null", "shm/x"}, false},
                      DeviceCase{"OnlyDriLinks", {"dri/by-path/pci-0000"}, false},
                      DeviceCase{"Card", {"dri/card0"}, true},
                      DeviceCase{"RenderNode", {"dri/renderD128"}, true},
                      DeviceCase{"Nvidia", {"nvidia0"}, true}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

// Unlike the "Nothing" case, where the folder exists but is empty.
TEST(GraphicsDevice, AMissingDeviceFolderMeansNone) {
  const testing::TempFolder devices;
  EXPECT_FALSE(HasGraphicsDevice(devices.path() / "missing"));
}

}  // namespace
}  // namespace homeward
