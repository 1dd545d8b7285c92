<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ChannelWidget</name>
    <message>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
    <message>
        <source>DMX1</source>
        <translation>DMX1</translation>
    </message>
    <message>
        <source>DMX2</source>
        <translation>DMX2</translation>
    </message>
    <message>
        <source>Artnet1</source>
        <translation>Artnet1</translation>
    </message>
    <message>
        <source>Artnet2</source>
        <translation>Artnet2</translation>
    </message>
    <message>
        <source>Artnet3</source>
        <translation>Artnet3</translation>
    </message>
    <message>
        <source>Analog</source>
        <translation>Analogowe</translation>
    </message>
    <message>
        <source>Always on</source>
        <translation>Zawsze włączony</translation>
    </message>
    <message>
        <source>No signal</source>
        <translation>Brak sygnału</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Suma</translation>
    </message>
    <message>
        <source>Channel output:	FULL
</source>
        <translation>Wyjście kanału:	PEŁNE
</translation>
    </message>
    <message>
        <source>Channel output:	%1%
</source>
        <translation>Wyjście kanału:	%1%
</translation>
    </message>
    <message>
        <source>Input value:		%1
</source>
        <translation>Wartość wejścia:	%1
</translation>
    </message>
    <message>
        <source>Fuse:			%1
</source>
        <translation>Bezpiecznik:		%1
</translation>
    </message>
    <message>
        <source>Merge mode:	%1
</source>
        <translation>Tryb łączenia:	%1
</translation>
    </message>
    <message>
        <source>Override:		%1
</source>
        <translation>Wymuszenie:		%1
</translation>
    </message>
    <message>
        <source>%1: 			%2
</source>
        <translation>%1: 			%2
</translation>
    </message>
    <message>
        <source>%1: 		%2
</source>
        <translation>%1: 		%2
</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NIE</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>WŁ.</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>WYŁ.</translation>
    </message>
</context>
<context>
    <name>ChannelsWidget</name>
    <message>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
    <message>
        <source>All devices</source>
        <translation>Wszystkie urządzenia</translation>
    </message>
    <message>
        <source>No dimmers connected. Use Devices → Discover.</source>
        <translation>Brak podłączonych ściemniaczy. Użyj Urządzenia → Wyszukaj.</translation>
    </message>
</context>
<context>
    <name>DeviceWidget</name>
    <message>
        <source>Phase 1 voltage:</source>
        <translation>Napięcie fazy 1:</translation>
    </message>
    <message>
        <source>Phase 2 voltage:</source>
        <translation>Napięcie fazy 2:</translation>
    </message>
    <message>
        <source>Phase 3 voltage:</source>
        <translation>Napięcie fazy 3:</translation>
    </message>
    <message>
        <source>Current:</source>
        <translation>Prąd:</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Częstotliwość:</translation>
    </message>
    <message>
        <source>Temp 1:</source>
        <translation>Temp. 1:</translation>
    </message>
    <message>
        <source>Temp 2:</source>
        <translation>Temp. 2:</translation>
    </message>
    <message>
        <source>Fan 1:</source>
        <translation>Wentylator 1:</translation>
    </message>
    <message>
        <source>Fan 2:</source>
        <translation>Wentylator 2:</translation>
    </message>
    <message>
        <source>CLEAR ERRORS</source>
        <translation>KASUJ BŁĘDY</translation>
    </message>
    <message>
        <source>REMOVE</source>
        <translation>USUŃ</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>WŁ.</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>WYŁ.</translation>
    </message>
    <message>
        <source>#E:	OUTPUT SHORTED</source>
        <translation>#E:	ZWARCIE WYJŚCIA</translation>
    </message>
    <message>
        <source>#E:	TRIAC SHORTED</source>
        <translation>#E:	ZWARCIE TRIAKA</translation>
    </message>
    <message>
        <source>#W:	OVERLOAD</source>
        <translation>#W:	PRZECIĄŻENIE</translation>
    </message>
    <message>
        <source>#W:	FUSE MISSING</source>
        <translation>#W:	BRAK BEZPIECZNIKA</translation>
    </message>
    <message>
        <source>#W:	OPEN CIRCUT</source>
        <translation>#W:	PRZERWA W OBWODZIE</translation>
    </message>
    <message>
        <source>CHANNEL: %1</source>
        <translation>KANAŁ: %1</translation>
    </message>
    <message>
        <source>#E:PHASE %1 LOSS</source>
        <translation>#E:ZANIK FAZY %1</translation>
    </message>
    <message>
        <source>#E:PHASE %1 ERROR 1</source>
        <translation>#E:BŁĄD 1 FAZY %1</translation>
    </message>
    <message>
        <source>#E:TERMISTOR %1 MISSING</source>
        <translation>#E:BRAK TERMISTORA %1</translation>
    </message>
    <message>
        <source>#E:TERMISTOR %1 SHORTED</source>
        <translation>#E:ZWARCIE TERMISTORA %1</translation>
    </message>
    <message>
        <source>#E:MODULE %1 NOT RESPONDING</source>
        <translation>#E:MODUŁ %1 NIE ODPOWIADA</translation>
    </message>
    <message>
        <source>CONNECTION REFUESD
%1</source>
        <translation>POŁĄCZENIE ODRZUCONE
%1</translation>
    </message>
    <message>
        <source>REMOTE HOST CLOSED CONNECTION.
TRYING TO RECONNECT</source>
        <translation>URZĄDZENIE ZAMKNĘŁO POŁĄCZENIE.
PRÓBA PONOWNEGO POŁĄCZENIA</translation>
    </message>
    <message>
        <source>TIMEOUT
%1</source>
        <translation>PRZEKROCZONY CZAS
%1</translation>
    </message>
    <message>
        <source>NETWORK ERROR
%1</source>
        <translation>BŁĄD SIECI
%1</translation>
    </message>
    <message>
        <source>LOGIN REFUSED.
PASSWORD CHANGED ON THE DIMMER?</source>
        <translation>LOGOWANIE ODRZUCONE.
ZMIENIONO HASŁO NA ŚCIEMNIACZU?</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Artnet1</source>
        <translation>Artnet1</translation>
    </message>
    <message>
        <source>Artnet2</source>
        <translation>Artnet2</translation>
    </message>
    <message>
        <source>Artnet3</source>
        <translation>Artnet3</translation>
    </message>
    <message>
        <source>Analog</source>
        <translation>Analogowe</translation>
    </message>
    <message>
        <source>Always on</source>
        <translation>Zawsze włączony</translation>
    </message>
    <message>
        <source>No signal</source>
        <translation>Brak sygnału</translation>
    </message>
</context>
</TS>
