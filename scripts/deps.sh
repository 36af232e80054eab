# Installs the packages the build and the tests need, when they are missing and we are root.
# Sourced by run.sh and test.sh.
vk_packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
             zlib1g-dev libsdl2-dev nlohmann-json3-dev lua5.1 clang-format
             libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev)
vk_missing=()
for p in "${vk_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || vk_missing+=("$p")
done
if [ ${#vk_missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: ${vk_missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${vk_missing[@]}" >/dev/null
  else
    echo "missing packages (run as root to install them): ${vk_missing[*]}" >&2
  fi
fi
