# A thin layer over the CMake presets. Each target installs the Debian
# packages it needs when they are missing.
.PHONY: all deps build run test test-host test-win32 bench format clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset win32
	cmake --build --preset win32 --target velmorastine

# Builds velmorastine.exe and starts it under Wine; Ctrl-C ends it cleanly.
run: build
	bash scripts/wine-session.sh --keep-prefix --use-display build/run \
	  bash scripts/run-utility.sh build/win32/velmorastine.exe

# Every test level: host unit tests (plain and with ASan/UBSan), then the
# Windows and end-to-end tests under Wine.
test: deps test-host test-win32

test-host:
	cmake --workflow --preset host
	cmake --workflow --preset host-asan

test-win32: deps
	cmake --preset win32
	cmake --build --preset win32
	bash scripts/wine-session.sh build/win32 ctest --preset win32

bench: deps
	bash bench/run.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
