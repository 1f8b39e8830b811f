# A thin layer over the CMake presets. Each target installs the Debian
# packages it needs when they are missing.
# No "Entering directory" lines from the builds that make starts.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build run dist test test-format test-host test-win32 bench fuzz keymap format clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset win32
	cmake --build --preset win32 --target velmorastine

# Starts the freshly built exe under Wine from run/, which make clean leaves
# alone: the velmorastine.ini there keeps the player's edits. Wine's Notepad
# starts in front, for the darts to type into, and the board window beside
# it. BOARD=test (the default) puts the scripted test board beside the exe,
# playing a demo (a dart every 2 to 3 s) or BOARD_SCRIPT=FILE, a script of
# one's own (tests/testboard/README.md); BOARD=real uses the system's own
# DirectInput. Each dart's debug line shows in the terminal.
# Ctrl-C closes the utility as its Exit item does, and make ends with 0;
# SIGTERM or a closed terminal close it too. run_foreground.py gives the
# session the terminal, so that the Ctrl-C reaches it and not make; the
# command has no quotes, so that make runs it without a shell, which would
# keep make's SIGTERM to itself. BOARD_SCRIPT reaches run-utility.sh in
# the environment, as make passes the variables of its command line on.
# RUN_DIR and RUN_SESSION (the Wine prefix's tree) may be moved elsewhere.
BOARD ?= test
RUN_DIR ?= run
RUN_SESSION ?= build/run
run: deps
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32 --target velmorastine dinput8 trayctl
	@mkdir -p $(RUN_DIR)
	@cp build/win32/velmorastine.exe $(RUN_DIR)/velmorastine.exe.new
	@mv -f $(RUN_DIR)/velmorastine.exe.new $(RUN_DIR)/velmorastine.exe
	@python3 scripts/run_foreground.py bash scripts/wine-session.sh --keep-prefix --use-display \
	  $(RUN_SESSION) bash scripts/run-utility.sh $(RUN_DIR)/velmorastine.exe $(BOARD) build/win32

# The release in build/dist/: velmorastine-<version>-win32.zip, SHA256SUMS
# beside it, and the Scoop and winget manifests (scoop/, winget/). The same
# commit gives the same bytes in any folder at any time: the zip's time
# stamps are SOURCE_DATE_EPOCH's, by default the last commit's time.
# make dist DIST_URL=... gives the address of the folder the zip is
# published in (it may hold {version}), and DIST_HOMEPAGE=... the page that
# lists the releases (by default DIST_URL); make_dist.py's defaults are
# placeholders, to be set for a real release.
dist: build
	python3 scripts/make_dist.py build/win32 build/dist

# Every test level: host unit tests (plain and with ASan/UBSan), then the
# Windows tests and the end-to-end tests under Wine. Each level says when
# it starts; ctest prints a line as each Wine case passes, and a failing
# case's output. The code must already be as clang-format writes it: make
# format mends it.
test: deps test-format test-host test-win32

# The Wine cases run side by side, each in a session of its own made from
# one template prefix (scripts/wine-case.sh): two for each core (most of
# a case is waiting on its script), counted by scripts/cpus.sh, which heeds
# a container's CPU quota, and up to WINE_JOBS_MAX. make test WINE_JOBS=1
# runs them one at a time.
WINE_JOBS_MAX ?= 8
WINE_JOBS ?= $(shell n=$$(( 2 * $$(sh scripts/cpus.sh) )); echo $$(( n < $(WINE_JOBS_MAX) ? n : $(WINE_JOBS_MAX) )))

test-format:
	@echo "make test: the code as clang-format writes it (make format mends it)"
	@clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

test-host:
	@echo "make test: host unit tests, then the same under ASan and UBSan"
	cmake --workflow --preset host
	@echo "make test: clang-tidy's chosen checks (.clang-tidy) over the host build"
	bash scripts/tidy.sh build/host
	cmake --workflow --preset host-asan

test-win32: deps
	cmake --preset win32
	cmake --build --preset win32
	@echo "make test: clang-tidy's chosen checks (.clang-tidy) over the win32 build's backend and windows"
	bash scripts/tidy.sh build/win32
	@echo "make test: one Wine prefix for the Wine tests to copy"
	@bash scripts/wine-case.sh build/win32 --new-template
	@echo "make test: Windows tests of the backend, the tray window and the test board, and"
	@echo "make test: end-to-end tests of velmorastine.exe, under Wine, $(WINE_JOBS) at a time"
	ctest --preset win32 --parallel $(WINE_JOBS)

bench: deps
	bash bench/run.sh

# Every fuzz target (tests/fuzz/targets.txt) for FUZZ_SECONDS (60) each,
# FUZZ_JOBS at a time; make test replays the corpus.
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
