# The two commands of the README, `make run` and `make test`, and the others.
BUILD ?= build
JOBS ?= $(shell nproc)
# The nested makes of the build need not say where they are.
MAKEFLAGS += --no-print-directory
CONFIGURE = scripts/configure.sh $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
# What the program needs to run: itself, the stand-in archivers, its first settings.
PROGRAM_TARGETS = vardeno dosarc first_record

.PHONY: all run test bench build install deb fuzz clean

all: build

build:
	@scripts/deps.sh build
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)

# Starts ready to work: a first settings record beside the program, unless one is there,
# points at the stand-ins of this build and packs $(BUILD)/demo into $(BUILD)/packed.
run:
	@scripts/deps.sh run
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM_TARGETS)
	@$(BUILD)/first_record $(BUILD)/vardeno $(BUILD)/prg $(BUILD)/demo $(BUILD)/packed || true
	@$(BUILD)/vardeno $(ARGS)

# The whole suite runs twice: as built for users, and under the address and
# undefined-behaviour sanitizers.
test:
	@scripts/deps.sh test
	@scripts/test.sh $(BUILD) $(JOBS)

bench: build
	@scripts/deps.sh bench
	@bench/run.sh $(BUILD)

# libFuzzer targets, each for FUZZ_SECONDS (default 60).
fuzz:
	@scripts/deps.sh fuzz
	@scripts/fuzz.sh $(FUZZ_SECONDS)

install:
	@scripts/deps.sh run
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM_TARGETS)
	@scripts/install.sh $(BUILD)

# The Debian package, vardeno_VERSION_ARCH.deb in this directory.
deb:
	@scripts/deps.sh deb
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM_TARGETS) manual_page
	@cd $(BUILD) && cpack -G DEB > cpack.log 2>&1 || { cat cpack.log; exit 1; }
	@cp $(BUILD)/vardeno_*.deb .
	@ls vardeno_*.deb

clean:
	rm -rf $(BUILD)
