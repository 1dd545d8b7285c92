<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>HistoryStore</name>
    <message>
        <source>The show log was written by a newer version of the program.</source>
        <translation>Dziennik spektaklu został zapisany przez nowszą wersję programu.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Dysk jest pełny.</translation>
    </message>
    <message>
        <source>The file is locked by another program.</source>
        <translation>Plik jest zablokowany przez inny program.</translation>
    </message>
    <message>
        <source>The file cannot be opened (%1).</source>
        <translation>Nie można otworzyć pliku (%1).</translation>
    </message>
    <message>
        <source>The file is not a show log or is damaged.</source>
        <translation>Plik nie jest dziennikiem spektaklu albo jest uszkodzony.</translation>
    </message>
    <message>
        <source>The file cannot be written (%1).</source>
        <translation>Nie można zapisać pliku (%1).</translation>
    </message>
    <message>
        <source>no folder %1</source>
        <translation>brak folderu %1</translation>
    </message>
    <message>
        <source>There is no show log at %1.</source>
        <translation>Brak dziennika spektaklu w %1.</translation>
    </message>
</context>
</TS>
