// The search for where a monotone condition starts to hold, which the
// readings of shown values and the odds' presses for a chance both need.
#pragma once

namespace varnoth {

// The first value in low..high where holds turns true; holds(high) is true
// and holds never turns false again.
template <typename Number, typename Holds>
Number FirstWhere(Number low, Number high, Holds holds) {
  while (low < high) {
    const Number middle = low + (high - low) / 2;
    if (holds(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

}  // namespace varnoth
