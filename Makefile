# SPDX-License-Identifier: MIT
# The two commands a user needs are `make run` and `make test`; both install what is missing first.
BUILD      ?= build
BUILD_SAN  ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_REL  ?= build-release
BUILD_DEB  ?= build-deb
BUILD_WIN  ?= build-windows
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc)
FILE       ?= samples/sample.gxt
FUZZ_SECONDS ?= 60
SOAK_SECONDS ?= 600
SOAK_SEED    ?=

CMAKE_GEN = cmake -G Ninja -Wno-dev

.PHONY: all deps build run test test-unit test-sanitize fuzz soak bench screenshot format format-check clean \
        install deb windows-cli

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@$(CMAKE_GEN) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/app/tekimo "$(FILE)"

# The layout check, unit and GUI tests, then the whole suite again under ASan+UBSan, then a bounded fuzz run.
test: format-check test-unit test-sanitize fuzz

test-unit: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	@$(CMAKE_GEN) -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DTEKIMO_SANITIZE=ON -DTEKIMO_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_SAN) -j $(JOBS)
	cd $(BUILD_SAN) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Every fuzz target (fuzz/CMakeLists.txt) for an equal share of FUZZ_SECONDS; the
# reader's also on the files that the gxt tests write.
fuzz: deps
	@CXX=clang++ CC=clang $(CMAKE_GEN) -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTEKIMO_FUZZ=ON -DTEKIMO_GUI=OFF -DTEKIMO_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzzers gxt_tests
	@mkdir -p $(BUILD_FUZZ)/corpus/fuzz_gxt_read
	@cd $(BUILD_FUZZ)/tests/gxt && TEKIMO_SEED_CORPUS=$(CURDIR)/$(BUILD_FUZZ)/corpus/fuzz_gxt_read \
	  ./gxt_tests --gtest_filter='SeedCorpus.*' >/dev/null
	@bash scripts/fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

# The real editor under Xvfb for SOAK_SECONDS of random keys, clicks and saves, on a
# copy of FILE: no crash, and every file it writes reads back. Not part of make test.
soak: build
	bash scripts/soak.sh $(BUILD) "$(FILE)" $(SOAK_SECONDS) $(SOAK_SEED)

bench: deps
	@$(CMAKE_GEN) -S . -B $(BUILD_REL) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_REL) -j $(JOBS)
	bash scripts/bench.sh $(BUILD_REL)

screenshot: build
	bash scripts/screenshot.sh $(BUILD) "$(FILE)"

# The program, its desktop entry, file type, icons, metainfo and manual pages under
# PREFIX (and DESTDIR, when given).
install: deps
	@$(CMAKE_GEN) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

# Debian's hardening flags, as its own packages are built.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb: DEB_CPPFLAGS = $(shell $(DEB_FLAGS) CPPFLAGS)
deb: DEB_CXXFLAGS = $(shell $(DEB_FLAGS) CXXFLAGS)
deb: DEB_LDFLAGS = $(shell $(DEB_FLAGS) LDFLAGS)

# tekimo_VERSION_amd64.deb in this folder, for `apt-get install ./tekimo_*.deb`.
deb: deps
	@$(CMAKE_GEN) -S . -B $(BUILD_DEB) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DTEKIMO_TESTS=OFF -DTEKIMO_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$(DEB_CPPFLAGS) $(DEB_CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(DEB_LDFLAGS)" >/dev/null
	@cmake --build $(BUILD_DEB) -j $(JOBS)
	@cd $(BUILD_DEB) && cpack -G DEB >/dev/null
	@cp $(BUILD_DEB)/tekimo_*_amd64.deb .
	@ls tekimo_*_amd64.deb

# Every C++ source as .clang-format lays it out; make test fails on one that is not.
format: deps
	@bash scripts/format.sh

format-check: deps
	@bash scripts/format.sh --check

# tekimo-cli.exe and the tests of the libraries it is made of, for 64-bit Windows,
# the tests run under wine. The codec's tables come from this machine's ICU, written
# out by the host build's tekimo_cp932gen. The cross toolchain has no SQLite or expat:
# the translation memory is left out and its commands say so. Not part of make test.
windows-cli: build
	@bash scripts/install-deps.sh --windows
	@mkdir -p $(BUILD_WIN)/generated
	@$(BUILD)/src/jp/tekimo_cp932gen $(BUILD_WIN)/generated/cp932table.inc
	@$(CMAKE_GEN) -S . -B $(BUILD_WIN) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DTEKIMO_GUI=OFF -DTEKIMO_BENCH=OFF -DTEKIMO_MEMORY=OFF \
	  -DTEKIMO_GTEST_SOURCE=/usr/src/googletest \
	  -DTEKIMO_CP932_TABLE=$(CURDIR)/$(BUILD_WIN)/generated/cp932table.inc >/dev/null
	@cmake --build $(BUILD_WIN) -j $(JOBS)
	cd $(BUILD_WIN) && WINEDEBUG=-all WINEPREFIX=$(CURDIR)/$(BUILD_WIN)/wine ctest --output-on-failure -j $(JOBS)
	@ls -l $(BUILD_WIN)/src/cli/tekimo-cli.exe

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ) $(BUILD_REL) $(BUILD_DEB) $(BUILD_WIN)
