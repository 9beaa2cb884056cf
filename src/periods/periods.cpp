// Special shows, fixing and unfixing a month arrive with the period subsystem.

#include "core/app.h"

void App::App50Add() {}
void App::App51Remove() {}
void App::App52Unfix() {}
void App::App53Fix() {}
