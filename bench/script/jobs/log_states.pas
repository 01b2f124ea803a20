// Log lines such as "2024-03-05 14:07:31 WARN order 12345: stock low" read by a state machine, one
// character a step in a while loop: the hour and level of every line counted, the order numbers summed,
// lines that break the pattern counted as bad.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

type
  TScanState = (ssDate, ssTime, ssLevel, ssText, ssOrder, ssSkip);

const
  Levels = 'DEBUG INFO WARN ERROR';

var
  perHour: array[0..23] of Integer;
  perLevel: array[0..3] of Integer;
  log: array of string;
  line, level: string;
  state: TScanState;
  c: Char;
  i, j, n, pass, seed, field, hour, number, orders, orderSum, bad, levelAt: Integer;
  levelNames: array[0..3] of string;
begin
  levelNames[0] := 'DEBUG';
  levelNames[1] := 'INFO';
  levelNames[2] := 'WARN';
  levelNames[3] := 'ERROR';
  n := 4000;
  SetLength(log, n);
  seed := 3;
  for i := 0 to n - 1 do
  begin
    seed := (seed * 1103515245 + 12345) and $7FFFFFFF;
    line := '2024-' + PadZ(IntToStr((seed div 8) mod 12 + 1), 2) + '-' + PadZ(IntToStr((seed div 128) mod 28 + 1), 2) +
      ' ' + PadZ(IntToStr((seed div 1024) mod 24), 2) + ':' + PadZ(IntToStr((seed div 32768) mod 60), 2) + ':' +
      PadZ(IntToStr(i mod 60), 2) + ' ' + levelNames[(seed div 65536) mod 4];
    if (seed div 4) mod 3 = 0 then
      line := line + ' order ' + IntToStr((seed div 16) mod 100000) + ': stock low'
    else
      line := line + ' batch done in ' + IntToStr(seed mod 900) + ' ms';
    if i mod 97 = 0 then line := 'continued: ' + line;
    log[i] := line;
  end;
  for i := 0 to 23 do perHour[i] := 0;
  for i := 0 to 3 do perLevel[i] := 0;
  orders := 0;
  orderSum := 0;
  bad := 0;
  for pass := 1 to 24 do
    for i := 0 to n - 1 do
    begin
      line := log[i];
      state := ssDate;
      field := 0;
      number := 0;
      hour := 0;
      level := '';
      j := 1;
      while j <= Length(line) do
      begin
        c := line[j];
        case state of
          ssDate:
            if (c >= '0') and (c <= '9') then
              number := number * 10 + Ord(c) - Ord('0')
            else if c = '-' then
              field := field + 1
            else if (c = ' ') and (field = 2) then
            begin
              state := ssTime;
              field := 0;
              number := 0;
            end
            else
            begin
              state := ssSkip;
              bad := bad + 1;
            end;
          ssTime:
            if (c >= '0') and (c <= '9') then
              number := number * 10 + Ord(c) - Ord('0')
            else if c = ':' then
            begin
              if field = 0 then hour := number;
              field := field + 1;
              number := 0;
            end
            else if c = ' ' then
              state := ssLevel;
          ssLevel:
            if c = ' ' then
            begin
              levelAt := Pos(level, Levels);
              case levelAt of
                1: perLevel[0] := perLevel[0] + 1;
                7: perLevel[1] := perLevel[1] + 1;
                12: perLevel[2] := perLevel[2] + 1;
                17: perLevel[3] := perLevel[3] + 1;
              end;
              perHour[hour] := perHour[hour] + 1;
              state := ssText;
              field := 0;
            end
            else
              level := level + c;
          ssText:
            if (c = ' ') and (field = 5) then
            begin
              state := ssOrder;
              number := 0;
            end
            else if ((field = 0) and (c = 'o')) or ((field = 1) and (c = 'r')) or ((field = 2) and (c = 'd')) or
              ((field = 3) and (c = 'e')) or ((field = 4) and (c = 'r')) then
              field := field + 1
            else
              state := ssSkip;
          ssOrder:
            if (c >= '0') and (c <= '9') then
              number := number * 10 + Ord(c) - Ord('0')
            else
            begin
              orders := orders + 1;
              orderSum := (orderSum + number) mod 1000003;
              state := ssSkip;
            end;
          ssSkip:
            j := Length(line);
        end;
        j := j + 1;
      end;
    end;
  line := '';
  for i := 0 to 23 do
    if i mod 6 = 0 then line := line + ' ' + IntToStr(perHour[i]);
  Emit('levels ' + IntToStr(perLevel[0]) + ' ' + IntToStr(perLevel[1]) + ' ' + IntToStr(perLevel[2]) + ' ' +
    IntToStr(perLevel[3]) + ' hours' + line + ' orders ' + IntToStr(orders) + ' sum ' + IntToStr(orderSum) + ' bad ' +
    IntToStr(bad));
end.
