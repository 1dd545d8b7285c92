<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>RangeMark</name>
    <message>
        <source>The configuration holds %1, outside the range %2 to %3 that this field can show. It is kept until you change this field.</source>
        <translation>Konfiguracja zawiera wartość %1 spoza zakresu od %2 do %3, który to pole może pokazać. Zostaje ona zachowana, dopóki nie zmienisz tego pola.</translation>
    </message>
</context>
</TS>
