#pragma once

// The names a screen reader says for the kinds of objects (label, push button, table, …), in
// the German of AT-SPI's own catalogue, as the system built for has it (at-spi2-core renames
// roles between releases). Qt's bridge names them from Qt's German catalogue, which calls a
// label "Textfeld" and a picture "graphisch".

// Installed after Qt's German translation, so that it is asked first. Once, at start-up.
void InstallAtSpiRoleNames();
