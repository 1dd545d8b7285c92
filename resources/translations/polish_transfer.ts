<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ConnectionManager</name>
    <message>
        <source>Can not connect to %1 (%2): %3.</source>
        <translation>Nie można połączyć z %1 (%2): %3.</translation>
    </message>
    <message>
        <source>%1: stopped at %2 (%3)</source>
        <translation>%1: przerwano na etapie %2 (%3)</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>brak połączenia</translation>
    </message>
</context>
<context>
    <name>DeviceSession</name>
    <message>
        <source>the request could not be sent within %1 ms</source>
        <translation>nie udało się wysłać zapytania w ciągu %1 ms</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>brak odpowiedzi w ciągu %1 s</translation>
    </message>
    <message>
        <source>no whole answer within %1 s</source>
        <translation>brak pełnej odpowiedzi w ciągu %1 s</translation>
    </message>
    <message>
        <source>the dimmer closed or reset the connection</source>
        <translation>ściemniacz zamknął lub zerwał połączenie</translation>
    </message>
    <message>
        <source>the connection broke off</source>
        <translation>połączenie zostało przerwane</translation>
    </message>
    <message>
        <source>the connection was lost</source>
        <translation>utracono połączenie</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>brak połączenia</translation>
    </message>
    <message>
        <source>wrong password</source>
        <translation>błędne hasło</translation>
    </message>
    <message>
        <source>the request could not be sent</source>
        <translation>nie udało się wysłać zapytania</translation>
    </message>
    <message>
        <source>no answer to the log-in</source>
        <translation>brak odpowiedzi na logowanie</translation>
    </message>
    <message>
        <source>not a valid answer to the log-in</source>
        <translation>nieprawidłowa odpowiedź na logowanie</translation>
    </message>
    <message>
        <source>refused by the dimmer</source>
        <translation>odrzucone przez ściemniacz</translation>
    </message>
    <message>
        <source>not a valid answer</source>
        <translation>nieprawidłowa odpowiedź</translation>
    </message>
    <message>
        <source>not a valid answer (command %1 instead of %2)</source>
        <translation>nieprawidłowa odpowiedź (polecenie %1 zamiast %2)</translation>
    </message>
    <message>
        <source>not a valid answer (length field %1, %2 bytes came)</source>
        <translation>nieprawidłowa odpowiedź (pole długości %1, nadeszło bajtów: %2)</translation>
    </message>
    <message>
        <source>not a valid answer (wrong content)</source>
        <translation>nieprawidłowa odpowiedź (błędna zawartość)</translation>
    </message>
</context>
</TS>
