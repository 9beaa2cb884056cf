-- The maker's tables: the program counts its starts in ProgTable and writes a usage record per run
-- into LogTable. The program never creates them; scripts/run and the tests do.
CREATE TABLE IF NOT EXISTS ProgTable (ProgName TEXT, ProgVers TEXT, ProgHits TEXT);
CREATE TABLE IF NOT EXISTS LogTable (LogProg TEXT, LogUser TEXT, LogOS TEXT, LogDateTime TEXT, LogData TEXT);
INSERT INTO ProgTable (ProgName, ProgVers, ProgHits)
  SELECT 'Zorvix', '2023.01', '0' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ProgTable WHERE ProgName = 'Zorvix');
