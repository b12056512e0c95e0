"""The desktop test harness: a private desktop, the program on it, and its window over AT-SPI."""
