// A tokenizer that reads a text character by character: names, numbers, comments and symbols.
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

var
  text: string;
  c: Char;
  i, n, pass, names, numbers, symbols, hash, value: Integer;
begin
  text := '';
  for i := 1 to 400 do
    text := text + 'total_' + IntToStr(i mod 17) + ' := (price * 12 + rebate' + IntToStr(i mod 5) +
      ') div 3; { note ' + IntToStr(i) + ' }' + #13#10;
  text := text + #0;
  n := Length(text) - 1;
  names := 0;
  numbers := 0;
  symbols := 0;
  hash := 0;
  for pass := 1 to 150 do
  begin
    i := 1;
    while i <= n do
    begin
      c := text[i];
      if (c = ' ') or (c = #13) or (c = #10) then
        i := i + 1
      else if ((c >= 'a') and (c <= 'z')) or ((c >= 'A') and (c <= 'Z')) or (c = '_') then
      begin
        names := names + 1;
        while ((c >= 'a') and (c <= 'z')) or ((c >= 'A') and (c <= 'Z')) or (c = '_') or
          ((c >= '0') and (c <= '9')) do
        begin
          hash := (hash * 31 + Ord(c)) and $FFFFFF;
          i := i + 1;
          c := text[i];
        end;
      end
      else if (c >= '0') and (c <= '9') then
      begin
        value := 0;
        while (c >= '0') and (c <= '9') do
        begin
          value := value * 10 + Ord(c) - Ord('0');
          i := i + 1;
          c := text[i];
        end;
        numbers := numbers + 1;
        hash := (hash + value) and $FFFFFF;
      end
      else if c = '{' then
      begin
        while c <> '}' do
        begin
          i := i + 1;
          c := text[i];
        end;
        i := i + 1;
      end
      else
      begin
        if c = ':' then
          if text[i + 1] = '=' then i := i + 1;
        symbols := symbols + 1;
        i := i + 1;
      end;
    end;
  end;
  Emit('names ' + IntToStr(names) + ' numbers ' + IntToStr(numbers) + ' symbols ' + IntToStr(symbols) +
    ' hash ' + IntToStr(hash));
end.
