# The Debian package: `cpack -G DEB` in the build folder, or the `package`
# target. Configure with -DCMAKE_INSTALL_PREFIX=/usr for Debian's multiarch
# library folder; the package always installs under /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnholt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Varnholt)
set(CPACK_PACKAGE_CONTACT "Varnholt <packages@varnholt.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop window for the web-based operator console")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug data stays in the build folder; the package carries stripped files.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary is the first line; this is the long description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Varnholt opens the operator console in one window of its own with a thin
frame and a caption strip. It loads the intranet console when that is
reachable and the public one otherwise, keeps the console running all shift
and plays a sound when a new order arrives.")
# The shared libraries' packages (libwebkit2gtk-4.1-0 and the rest) come from
# dpkg-shlibdeps. The new-order sound is an MP3 played through playbin: the
# base and good plugin sets hold the player, the decoder and the audio sinks.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
# The window title and the console are Chinese; the web processes are
# confined with these when they are installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, bubblewrap, xdg-dbus-proxy")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

include(CPack)
