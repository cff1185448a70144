// Filled in by the tests of this part of the kit.
