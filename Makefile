# The two commands a user needs are `make run` and `make test`; both install what is missing first.
BUILD      ?= build
BUILD_SAN  ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_REL  ?= build-release
JOBS       ?= $(shell nproc)
FILE       ?= samples/sample.gxt
FUZZ_SECONDS ?= 60
EXCHANGE_FUZZ_SECONDS ?= 20

CMAKE_GEN = cmake -G Ninja -Wno-dev

.PHONY: all deps build run test test-unit test-sanitize fuzz bench screenshot format format-check clean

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

# The reader's fuzz target, seeded with the corpus that the gxt tests write.
fuzz: deps
	@CXX=clang++ CC=clang $(CMAKE_GEN) -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTEKIMO_FUZZ=ON -DTEKIMO_GUI=OFF -DTEKIMO_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_gxt_read gxt_tests
	@mkdir -p $(BUILD_FUZZ)/corpus
	@cd $(BUILD_FUZZ)/tests/gxt && TEKIMO_SEED_CORPUS=$(CURDIR)/$(BUILD_FUZZ)/corpus ./gxt_tests --gtest_filter='SeedCorpus.*' >/dev/null
	@echo "fuzzing the reader for $(FUZZ_SECONDS) s"
	@$(BUILD_FUZZ)/fuzz/fuzz_gxt_read -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -print_final_stats=1 \
	  -artifact_prefix=$(BUILD_FUZZ)/ $(BUILD_FUZZ)/corpus > $(BUILD_FUZZ)/fuzz.log 2>&1; \
	  status=$$?; tail -n 15 $(BUILD_FUZZ)/fuzz.log; exit $$status
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_po_read fuzz_csv_read
	@for f in po csv; do \
	  mkdir -p $(BUILD_FUZZ)/corpus-$$f; \
	  echo "fuzzing the $$f reader for $(EXCHANGE_FUZZ_SECONDS) s"; \
	  $(BUILD_FUZZ)/fuzz/fuzz_$${f}_read -max_total_time=$(EXCHANGE_FUZZ_SECONDS) -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=$(BUILD_FUZZ)/ $(BUILD_FUZZ)/corpus-$$f fuzz/corpus/$$f > $(BUILD_FUZZ)/fuzz-$$f.log 2>&1; \
	  status=$$?; tail -n 15 $(BUILD_FUZZ)/fuzz-$$f.log; [ $$status -eq 0 ] || exit $$status; \
	done

bench: deps
	@$(CMAKE_GEN) -S . -B $(BUILD_REL) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_REL) -j $(JOBS)
	bash scripts/bench.sh $(BUILD_REL)

screenshot: build
	bash scripts/screenshot.sh $(BUILD) "$(FILE)"

# Every C++ source as .clang-format lays it out; make test fails on one that is not.
format: deps
	@bash scripts/format.sh

format-check: deps
	@bash scripts/format.sh --check

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ) $(BUILD_REL)
