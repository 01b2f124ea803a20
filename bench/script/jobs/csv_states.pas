// Quoted fields read character by character by a state machine whose state is an enumeration,
// compared with its values and with characters at every step.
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
  TState = (sStart, sField, sQuoted, sQuoteInQuoted);

var
  text: string;
  c: Char;
  state: TState;
  i, n, pass, fields, records, quoted, longest, width, sum: Integer;
begin
  text := '';
  for i := 1 to 500 do
    text := text + IntToStr(i) + ',"Name ' + IntToStr(i mod 37) + '","say ""hi"", ' + IntToStr(i mod 11) +
      '",' + IntToStr(i * 13 mod 1000) + #10;
  n := Length(text);
  fields := 0;
  records := 0;
  quoted := 0;
  longest := 0;
  sum := 0;
  for pass := 1 to 180 do
  begin
    state := sStart;
    width := 0;
    for i := 1 to n do
    begin
      c := text[i];
      if (state = sQuoteInQuoted) and (c = '"') then
      begin
        state := sQuoted;
        width := width + 1;
      end
      else if state = sQuoted then
      begin
        if c = '"' then state := sQuoteInQuoted else width := width + 1;
      end
      else if (c = ',') or (c = #10) then
      begin
        fields := fields + 1;
        if state = sQuoteInQuoted then quoted := quoted + 1;
        if width > longest then longest := width;
        sum := (sum * 7 + width) mod 1000003;
        width := 0;
        state := sStart;
        if c = #10 then records := records + 1;
      end
      else if (state = sStart) and (c = '"') then
        state := sQuoted
      else
      begin
        state := sField;
        width := width + 1;
      end;
    end;
  end;
  Emit('fields ' + IntToStr(fields) + ' records ' + IntToStr(records) + ' quoted ' + IntToStr(quoted) +
    ' longest ' + IntToStr(longest) + ' sum ' + IntToStr(sum));
end.
