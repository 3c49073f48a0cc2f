#pragma once

// The application's implementations of the services the lower rooms declare,
// registered at start-up and withdrawn at the end, in one place.

class CDotwenApp;
class QtPrinterPages;

void registerServices(CDotwenApp& app);
void unregisterServices();

// The printer the program prints on, which the printer setup chooses.
QtPrinterPages& programPrinter();
