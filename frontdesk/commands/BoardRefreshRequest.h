#pragma once

class SystemIni;

// A program beside the desk asks for a board rebuild by writing any text to System.ini
// section DCJSP, key DCJSP. Takes the request: true when one was there, and then the value
// is written back empty. The file is re-read first, since the other program writes it.
bool TakeBoardRefreshRequest(SystemIni& ini);
