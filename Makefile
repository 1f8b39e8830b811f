# A thin layer over the CMake presets. Each target installs the Debian
# packages it needs when they are missing.
.PHONY: all deps build run test test-host test-win32 bench keymap format clean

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
	cmake --preset host
	cmake --build --preset host
	ctest --preset host
	cmake --preset host-asan
	cmake --build --preset host-asan
	ctest --preset host-asan

test-win32: deps
	cmake --preset win32
	cmake --build --preset win32
	bash scripts/wine-session.sh build/win32 ctest --preset win32

bench: deps
	bash bench/run.sh

# Redraws docs/keymap.svg, keymap.png and keymap.md from the key table.
keymap: deps
	cmake --preset host
	cmake --build --preset host --target keymap_data
	python3 docs/make_keymap.py build/host/keymap_data

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
