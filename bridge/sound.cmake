# The notification sound player. Only the web extension links it, so the host
# executable does not pull GStreamer in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0)

add_library(vh_bridge_sound STATIC ${CMAKE_CURRENT_LIST_DIR}/NotificationSound.cpp)
target_include_directories(vh_bridge_sound PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vh_bridge_sound PUBLIC PkgConfig::GST PRIVATE vh_platform)
