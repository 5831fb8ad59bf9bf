# Korvo: the two everyday commands are `make run` and `make test`.
# Both install any missing distribution package first, then configure and build.

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

# Everything the build and the tests need, from the distribution.
PACKAGES := cmake ninja-build g++ pkg-config clang libclang-rt-14-dev ccache \
    juce-modules-source libboost-serialization-dev libasound2-dev libjack-jackd2-dev \
    jackd2 libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool openbox lilv-utils jalv procps \
    libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev \
    libxinerama-dev libxcursor-dev libxrender-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# make fuzz: every libFuzzer target of tests/fuzz for FUZZ_SECONDS each on JOBS cores. The
# seeds stay as they are in tests/fuzz/corpus/<target>; the inputs that reach new code and
# the findings (crash, leak, timeout, out-of-memory inputs) go to FUZZ_OUT/<target>. A timeout
# or out-of-memory input ends the target's run like a crash does (libFuzzer's fork mode would
# otherwise count it and carry on, and the run would pass).
FUZZ_SECONDS ?= 60
FUZZ_OUT     ?= $(HOME)/.cache/korvo-fuzz

.PHONY: setup configure build test test-main test-asan test-tsan run plugin bench fuzz clean

setup:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: setup
	cmake -S . -B $(BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The plain build runs every test; the ASan + UBSan build builds every target too (the
# plug-in without its LV2 format) and runs the tests that need no window or audio server
# (component and editor tests included); the ThreadSanitizer build runs the threading tests.
# The plain and ThreadSanitizer builds use GCC and the ASan + UBSan build clang, so every
# target is compiled by both compilers.
test-main: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVO_SANITIZE=address \
	  -DKORVO_BUILD_GUI=ON -DKORVO_BUILD_PLUGIN=ON \
	  -DKORVO_BUILD_BENCH=ON -DKORVO_ONLY_LABELS="unit;tsan;gui"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -L "unit|tsan|gui"

test-tsan: setup
	cmake -S . -B $(TSAN_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug \
	  -DKORVO_SANITIZE=thread -DKORVO_BUILD_GUI=OFF -DKORVO_BUILD_PLUGIN=OFF \
	  -DKORVO_BUILD_BENCH=OFF -DKORVO_ONLY_LABELS=tsan
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -L tsan --no-tests=ignore

test: test-main test-asan test-tsan
	@echo "All test configurations passed."

run: build
	@if [ -x $(BUILD)/app/Korvo ]; then \
	  exec $(BUILD)/app/Korvo; \
	else \
	  echo "Korvo: the application is not built yet in this version."; exit 1; \
	fi

plugin: build
	@echo "Korvo-PLG bundles:"; \
	find $(BUILD) -maxdepth 6 \( -name 'Korvo-PLG.vst3' -o -name 'Korvo-PLG.lv2' -o -name 'Korvo-PLG' -type f \) -print 2>/dev/null; \
	echo "Install: copy the .vst3 folder to ~/.vst3 and the .lv2 folder to ~/.lv2"

bench: build
	@for b in $(BUILD)/bench/korvo-bench-*; do [ -x "$$b" ] && "$$b"; done; true

fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVO_SANITIZE=fuzzer \
	  -DKORVO_BUILD_PLUGIN=OFF -DKORVO_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target korvo_fuzz
	@failed=""; \
	while read -r name program seeds; do \
	  [ -n "$$name" ] || continue; \
	  out="$(FUZZ_OUT)/$$name"; mkdir -p "$$out/corpus" "$$out/findings"; \
	  echo "== $$name: $(FUZZ_SECONDS) s on $(JOBS) cores, findings in $$out/findings"; \
	  "$$program" -fork=$(JOBS) -ignore_timeouts=0 -ignore_ooms=0 \
	    -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=10 \
	    -artifact_prefix="$$out/findings/" "$$out/corpus" "$$seeds" \
	    || failed="$$failed $$name"; \
	done < $(FUZZ_BUILD)/tests/fuzz/fuzz-targets.txt; \
	if [ -n "$$failed" ]; then echo "Fuzz findings in:$$failed (see $(FUZZ_OUT))"; exit 1; fi; \
	echo "No fuzz findings."

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
