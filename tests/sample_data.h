#pragma once

#include <random>

#include "image/bytes.h"

// Noise mixed with repeats, near and far, short and long. A shorter sample begins a longer one.
inline Bytes sample_data(size_t size) {
  std::mt19937 random(1);
  Bytes data{0};
  while (data.size() < size) {
    const size_t back = 1 + random() % std::min<size_t>(data.size(), 1 << random() % 18);
    const size_t length = random() % (random() % 16 == 0 ? 400 : 12);
    for (size_t i = 0; i < length; ++i) {
      data.push_back(random() % 8 == 0 && length < 100 ? random() : data[data.size() - back]);
    }
    data.push_back(random());
  }
  data.resize(size);
  return data;
}
