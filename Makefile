# make boot  [KERNEL=<raw kernel>]            pack a kernel and boot it on the emulated board
# make image KERNEL=<raw kernel> [OUT=<file>] pack a kernel for a real board
# make bench [KERNEL=<raw kernel>]            count the instructions of one boot
# make test | lint | clean
#
# Add V=1 to see the commands.

.PHONY: all boot image bench test lint clean packages board-image
.DELETE_ON_ERROR:
MAKEFLAGS += --no-builtin-rules $(if $(V),,--silent)
MAKEFLAGS += $(if $(filter clean,$(MAKECMDGOALS)),,--jobs=$(shell nproc))

BUILD := build
CROSS := mipsel-linux-gnu-

LOADER := $(BUILD)/target/loader.o
LINK_SCRIPT := $(BUILD)/target/loader.ld
LINKED := $(BUILD)/linked.elf
BOARD_IMAGE := $(BUILD)/board.elf
BOARD_LINKED := $(BUILD)/board-linked.elf
SAMPLE_KERNEL := $(BUILD)/linux/kernel.bin
PACK := $(BUILD)/host/pack
BOOT := $(BUILD)/host/boot
BENCH := $(BUILD)/host/bench
TESTS := $(BUILD)/test/run-tests
PACKER := $(PACK) $(LOADER) $(LINK_SCRIPT)

# KERNEL and OUT count only on the command line: build shells often export both for other ends.
given = $(if $(filter command line,$(origin $(1))),$(value $(1)))
unexport KERNEL OUT

# The paths reach the recipes through the environment, so that neither make nor the shell reads
# anything into them.
export kernel_path := $(or $(call given,KERNEL),$(SAMPLE_KERNEL))
export out_path := $(or $(call given,OUT),$(BUILD)/loader.elf)

ifneq ($(filter image,$(MAKECMDGOALS)),)
ifeq ($(call given,KERNEL),)
$(error name the kernel to pack: make image KERNEL=<raw kernel> [OUT=<file>])
endif
endif

# ---- Sources and flags

TARGET_SOURCES := $(wildcard console/*.cpp loader/*.cpp)
PORTABLE_SOURCES := $(filter-out console/hardware.cpp loader/run_loader.cpp,$(TARGET_SOURCES))
IMAGE_SOURCES := $(filter-out %_main.cpp,$(wildcard image/*.cpp))
BOARD_SOURCES := $(filter-out %_main.cpp,$(wildcard board/*.cpp))
TEST_SOURCES := $(wildcard tests/*.cpp)

objects = $(patsubst %,$(BUILD)/$(1)/%.o,$(basename $(2)))

COMMON_FLAGS := -std=c++20 -I. -g -Wall -Wextra -Wshadow -Werror

# No library, floating point, position-independent code or gp; nothing in .rodata but messages.
TARGET_FLAGS := $(COMMON_FLAGS) -Wconversion -march=mips32r2 -EL -ffreestanding -msoft-float \
  -fno-pic -mno-abicalls -G0 -fno-exceptions -fno-rtti -fno-stack-protector \
  -fno-asynchronous-unwind-tables -fno-jump-tables -ffunction-sections -fdata-sections

# Small code everywhere but in the decoder, where the time goes. There, scheduling before register
# allocation would only lengthen live ranges and spill.
TARGET_TUNING := -Os -mtune=1004kc -mno-check-zero-division
$(BUILD)/target/loader/lzma_decode.o: TARGET_TUNING += -O2 -fno-schedule-insns

HOST_FLAGS := $(COMMON_FLAGS) -O2 -Wno-missing-field-initializers \
  -DBUILD_DIRECTORY='"$(BUILD)"' -DLINKER='"$(CROSS)ld"' -DLOADER_OBJECT='"$(LOADER)"' \
  -DLINK_SCRIPT='"$(LINK_SCRIPT)"'
TEST_FLAGS := $(HOST_FLAGS) -O1 -fsanitize=address,undefined -fno-sanitize-recover=all \
  -DPACK='"$(PACK)"' -DBOOT='"$(BOOT)"' \
  -DSAMPLE_KERNEL='"$(SAMPLE_KERNEL)"' -DREADELF='"$(CROSS)readelf"'

PREPROCESS := $(CROSS)g++ -E -P -undef -nostdinc -x assembler-with-cpp -I.

# ---- What a user asks for

all: $(PACKER) $(BOOT) $(BENCH)

image: $(PACKER)
	$(PACK) "$$kernel_path" "$$out_path" $(LINKED)

# The board gets files of its own, so that trying a kernel never replaces the image to be flashed.
board-image: $(PACKER) $(if $(call given,KERNEL),,$(SAMPLE_KERNEL))
	$(PACK) "$$kernel_path" $(BOARD_IMAGE) $(BOARD_LINKED)

boot: board-image $(BOOT)
	$(BOOT) $(BOARD_IMAGE)

bench: board-image $(BENCH)
	$(BENCH) $(BOARD_IMAGE) $(BOARD_LINKED)

test: $(TESTS) $(PACKER) $(BOOT) $(SAMPLE_KERNEL)
	$(TESTS)

TIDY_TARGET := $(addprefix tidy/,$(TARGET_SOURCES))
TIDY_HOST := $(addprefix tidy/,$(wildcard image/*.cpp board/*.cpp) $(TEST_SOURCES))
.PHONY: $(TIDY_TARGET) $(TIDY_HOST)

lint: $(TIDY_TARGET) $(TIDY_HOST) | packages
	clang-format --dry-run --Werror $(wildcard */*.h */*.cpp)

$(TIDY_TARGET): tidy/%: | packages
	@echo "  TIDY  $*"
	clang-tidy --quiet $* -- --target=mipsel-none-elf -fno-caret-diagnostics $(TARGET_FLAGS)

$(TIDY_HOST): tidy/%: | packages
	@echo "  TIDY  $*"
	clang-tidy --quiet $* -- -fno-caret-diagnostics $(TEST_FLAGS)

clean:
	rm -rf $(BUILD)

packages:
	tools/install-packages

# ---- The loader; the packer links it anew with each payload

define compile
@echo "  CC    $@"
mkdir -p $(@D)
$(1) -MMD -MP -c $< -o $@
endef

$(BUILD)/target/%.o: %.cpp Makefile | packages
	$(call compile,$(CROSS)g++ $(TARGET_FLAGS) $(TARGET_TUNING))

$(BUILD)/target/%.o: %.S Makefile | packages
	$(call compile,$(CROSS)g++ $(TARGET_FLAGS) -Xassembler --fatal-warnings)

$(LOADER): $(call objects,target,loader/startup.S $(TARGET_SOURCES))
	$(CROSS)ld --relocatable $^ -o $@

$(LINK_SCRIPT): image/loader.ld include/memory_map.h Makefile | packages
	mkdir -p $(@D)
	$(PREPROCESS) $< -o $@

# ---- Host tools and tests

$(BUILD)/host/%.o: %.cpp Makefile | packages
	$(call compile,g++ $(HOST_FLAGS))

$(BUILD)/test/%.o: %.cpp Makefile | packages
	$(call compile,g++ $(TEST_FLAGS))

$(PACK): $(call objects,host,image/pack_main.cpp $(IMAGE_SOURCES))
	g++ $^ -llzma -o $@

$(BOOT) $(BENCH): $(BUILD)/host/%: \
    $(call objects,host,board/%_main.cpp $(BOARD_SOURCES) image/elf_file.cpp image/files.cpp)
	g++ $^ -lunicorn -o $@

$(TESTS): \
    $(call objects,test,$(TEST_SOURCES) $(PORTABLE_SOURCES) $(IMAGE_SOURCES) $(BOARD_SOURCES))
	g++ $(TEST_FLAGS) $^ -lgtest -lgtest_main -llzma -lunicorn -o $@

# ---- The sample kernel

$(BUILD)/linux/board.dtb: board/linux/board.dts board/ram.h | packages
	mkdir -p $(@D)
	$(PREPROCESS) $< | dtc -o $@

$(SAMPLE_KERNEL): $(BUILD)/linux/board.dtb board/linux/mt7621.config board/linux/build-kernel
	board/linux/build-kernel $(CROSS) $< $@

-include $(wildcard $(BUILD)/*/*/*.d)
