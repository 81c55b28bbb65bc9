#pragma once

// The PostgreSQL client library takes what a connection leaves unsaid from the environment
// (PGHOSTADDR, PGSERVICE, PGOPTIONS, PGSSLMODE, PGPASSFILE, PGTZ, ...), and the client tools take
// it all from there: a station's variables would lead the program, and the password stored in
// System.ini, to another server than System.ini names, or change how it speaks there. Every
// variable of theirs (the names start with "PG") is taken out of the program's environment, and
// so out of the tools' it starts. Changes the environment only when there is one to take out.
void ForgetStationPostgresSettings();
