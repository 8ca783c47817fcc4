# Omens & Graces — the two everyday commands.
#   make play   install what is missing, build (Release) and open the client
#   make test   install what is missing, build with ASan+UBSan and run every test
.PHONY: play test build build-play build-test format-check deps relay fuzz clean deb

JOBS ?= $(shell nproc)
# Tests mostly wait on the game's pace: one more at a time than there are processors.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) + 1 )))

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

# What make play runs, and nothing else: the client, its pictures and sounds, the relay and the
# computer player (not the tests and tools).
build-play: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS) --target omens omens_art omens-relay omens-bot

play: build-play
	scripts/play.sh build

relay: build-play
	build/bin/omens-relay

build-test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOMENS_SANITIZE=ON
	cmake --build build-test -j $(JOBS)

# The sources as the repository's .clang-format lays them out.
format-check: deps
	{ git ls-files -z '*.cpp' '*.h' 2>/dev/null || \
	  find src server tests tools fuzz art \( -name '*.cpp' -o -name '*.h' \) -print0; } | \
	  xargs -0 clang-format --dry-run -Werror

test: format-check build-test
	cd build-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS) --timeout 600

# A Debian package of a Release build for /usr, beside this Makefile, then checked as the package
# test checks it (installed into a scratch root, its relay and client run, lintian if present).
DEB_TARGETS = omens omens_art omens-relay omens-headless omens-bot omens_man omens_doc
deb: deps
	cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build build-deb -j $(JOBS) --target $(DEB_TARGETS)
	rm -f build-deb/omens-and-graces_*.deb
	cd build-deb && cpack -G DEB
	rm -f omens-and-graces_*.deb && mv build-deb/omens-and-graces_*.deb .
	bash tests/install/check_package.sh omens-and-graces_*.deb

# Fuzzes the relay's datagram handling, the client's receive path and a window applying what it
# receives (clang, libFuzzer) for FUZZ_SECONDS seconds each; not part of make test.
FUZZ_SECONDS ?= 30
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) fuzz/run.sh

clean:
	rm -rf build build-test build-fuzz build-deb omens-and-graces_*.deb
