# A thin layer over the CMake presets. Each target installs the Debian
# packages it needs when they are missing.
.PHONY: all deps build run dist test test-host test-win32 bench fuzz keymap format clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset win32
	cmake --build --preset win32 --target velmorastine

# Starts the freshly built exe under Wine from run/, which make clean leaves
# alone: the velmorastine.ini there keeps the player's edits. Ctrl-C closes
# the utility as its Exit item does. In a terminal, bash -m runs the session
# as a job of its own, so the Ctrl-C reaches it and not make.
run: build
	@mkdir -p run
	@cp build/win32/velmorastine.exe run/velmorastine.exe.new
	@mv -f run/velmorastine.exe.new run/velmorastine.exe
	@bash $$([ -t 0 ] && echo -m) -c 'bash scripts/wine-session.sh --keep-prefix --use-display build/run \
	  bash scripts/run-utility.sh run/velmorastine.exe'

# The release zip, build/dist/velmorastine-<version>-win32.zip.
dist: build
	python3 scripts/make_dist.py build/win32 build/dist

# Every test level: host unit tests (plain and with ASan/UBSan), then the
# Windows tests and the end-to-end tests under Wine. Each level says when
# it starts; ctest prints a line as each Wine case passes, and a failing
# case's output.
test: deps test-host test-win32

# The Wine cases run side by side, each in a session of its own made from
# one template prefix (scripts/wine-case.sh): as many at once as there are
# cores, up to WINE_JOBS_MAX. make test WINE_JOBS=1 runs them one at a time.
WINE_JOBS_MAX ?= 8
WINE_JOBS ?= $(shell n=$$(nproc); echo $$(( n < $(WINE_JOBS_MAX) ? n : $(WINE_JOBS_MAX) )))

test-host:
	@echo "make test: host unit tests, then the same under ASan and UBSan"
	cmake --workflow --preset host
	cmake --workflow --preset host-asan

test-win32: deps
	cmake --preset win32
	cmake --build --preset win32
	@echo "make test: one Wine prefix for the Wine tests to copy"
	@bash scripts/wine-case.sh build/win32 --new-template
	@echo "make test: Windows tests of the backend, the tray window and the test board, and"
	@echo "make test: end-to-end tests of velmorastine.exe, under Wine, $(WINE_JOBS) at a time"
	ctest --preset win32 --parallel $(WINE_JOBS)

bench: deps
	bash bench/run.sh

# Every fuzz target for FUZZ_SECONDS (60) each; make test replays the corpus.
fuzz: deps
	bash scripts/fuzz.sh

# Redraws docs/keymap.svg, keymap.png and keymap.md from the key table.
keymap: deps
	cmake --preset host
	cmake --build --preset host --target keymap_data
	python3 docs/make_keymap.py build/host/keymap_data

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
