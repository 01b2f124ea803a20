// Lines of text made from chains of pieces and added to a document.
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
  doc, line: string;
  i, total: Integer;
begin
  doc := '';
  total := 0;
  for i := 1 to 60000 do
  begin
    line := IntToStr(i) + ';Artikel ' + IntToStr(i mod 97) + ';' + Chr(65 + i mod 26) + ';' +
      IntToStr(i * 3 mod 1000) + ';SEK';
    total := total + Length(line);
    doc := doc + line + #13#10;
  end;
  Emit('total ' + IntToStr(total) + ' length ' + IntToStr(Length(doc)));
end.
