#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # lld links the test programs in a quarter of the processor time of ld.bfd
  lld
  # the fuzz targets: clang with libFuzzer (scripts/fuzz.sh); the sanitizer and
  # libFuzzer runtimes are only a recommendation of clang, which the install
  # below leaves out
  clang libclang-rt-14-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev lighttpd openssl
  # libraries
  nlohmann-json3-dev libconcurrentqueue-dev libssl-dev libarchive-dev libwebsocketpp-dev libasio-dev
  libimgui-dev libglfw3-dev libgl-dev libstb-dev libwebp-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libopenimageio-dev openimageio-tools libopenexr-dev libimath-dev libjpeg-dev
  libsdl2-dev libsndfile1-dev
  libopencolorio-dev libzstd-dev zlib1g-dev libopenjph-dev libpcre2-dev
  libxkbcommon-dev libxkbcommon-x11-dev libxcb1-dev xkb-data libxi-dev
  libx11-dev libxext-dev
  libsecret-1-dev libcpp-httplib-dev
  # the OpenCL loader and headers; tests list devices through POCL's CPU driver
  ocl-icd-opencl-dev opencl-headers pocl-opencl-icd
  # Ogg pages of the companion's voices
  libogg-dev
  # notes files: PDF through libharu; fonts of burn-ins by fc-match; opening a page
  libhpdf-dev libfontconfig-dev fontconfig xdg-utils
  # right-to-left order and shaping of text drawn into delivered pictures
  libfribidi-dev libharfbuzz-dev
  # interface fonts and the native file dialogs
  fonts-dejavu-core fonts-symbola fonts-liberation fonts-liberation2 fonts-comic-neue zenity
  # CJK: Noto for the interface; Droid Sans Fallback, whose TrueType outlines the notes PDF can embed
  fonts-noto-cjk fonts-droid-fallback
  # Thai and Devanagari, the smallest TrueType faces Debian has for them
  fonts-tlwg-loma-ttf fonts-lohit-deva
  # sample media and headless runs
  ffmpeg xvfb xauth libgl1-mesa-dri zstd
  # a software Vulkan driver (lavapipe) for the hardware-frame copy tests
  mesa-vulkan-drivers
  # independent readers that check our output, and scripted peers
  python3-pyopencolorio opencolorio-tools libopenjp2-tools python3-websockets openssl
  python3-html5lib poppler-utils poppler-data qpdf tesseract-ocr libtesseract-dev
  tesseract-ocr-ara tesseract-ocr-heb
  python3-pil
  # orientation tags set on test stills as a camera leaves them
  libimage-exiftool-perl
  # jpegtran, which writes the arithmetic-coded JPEGs of the note-picture tests
  libjpeg-turbo-progs
  # the desktop keyring, a session bus and a proxy for the tracker tests
  gnome-keyring libsecret-tools dbus tinyproxy
  # the companion's WebRTC (media room and transfer links), and the test room's decoding guest
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-nice
  gstreamer1.0-libav python3-gi gir1.2-gst-plugins-base-1.0 gir1.2-gst-plugins-bad-1.0 iproute2
  # dictation: the speech engine with its US English models, the voice detection,
  # and for the tests the recordings, the package's own decoder and curl
  libpocketsphinx-dev
  libsphinxbase-dev
  pocketsphinx-en-us
  libwebrtc-audio-processing-dev
  pocketsphinx-testdata
  pocketsphinx
  curl
  # pointer moves and keys sent to the player by the end-to-end tests
  xdotool
  # a window manager under the test display, so the window can be maximized
  openbox
  # window ids and geometry of the test display (xwininfo)
  x11-utils
  # the clipboard's pictures pasted into notes, and the test relay's certificates
  xclip openssl
  # the Debian package: its dependencies, its checks and the desktop's databases;
  # hardening-check of the shipped binaries (scripts/check-hardening.sh)
  dpkg-dev fakeroot lintian desktop-file-utils shared-mime-info devscripts
  # the guide and the automation reference as HTML, made at build time
  python3-markdown
  # the benchmarks' busy-machine runs load the other processors with it
  stress-ng
)

# npm fetches the ftrack client below; a Node.js that brings its own npm
# (not Debian's) would refuse Debian's package beside it.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The ftrack vendor's own API client (npm: Debian has none), against which the
# tests check the fake ftrack site.
node_dir="${DOVRANE_NODE_DIR:-/opt/dovrane-node}"
if command -v npm >/dev/null 2>&1 && [ ! -f "$node_dir/node_modules/@ftrack/api/package.json" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO mkdir -p "$node_dir"
  # Without the registry the one test that uses it skips.
  $SUDO npm install --prefix "$node_dir" --no-audit --no-fund @ftrack/api@1.11.2 ||
    echo "install-deps: @ftrack/api not installed; its cross-check will skip" >&2
fi
